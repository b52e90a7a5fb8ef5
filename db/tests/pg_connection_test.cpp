// The PostgreSQL connection's own ways: the address handed to libpq as it
// stands, a spoilt transaction told apart from one refused statement, batches
// sent in one go, and new keys taken ahead from the key column's sequence.
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <memory>
#include <optional>

#include "db/bulk_writing.h"
#include "db/tests/backends.h"

namespace gz::db {
namespace {

using testing::faultOf;

std::shared_ptr<const InsertInto> into(std::string table, std::vector<std::string> columns) {
  return std::make_shared<const InsertInto>(InsertInto{std::move(table), std::move(columns)});
}

// "table (col,...)" of a load.
std::string target(const BatchPlan::Load& l) {
  std::string out = l.into.table + " (";
  for (std::size_t i = 0; i < l.into.columns.size(); ++i) out += (i ? "," : "") + l.into.columns[i];
  return out + ")";
}

TEST(BatchPlan, InsertsIntoOneTableAndColumnsBecomeOneLoadAheadOfTheRest) {
  const auto ax = into("a", {"x", "y"});
  const Statement a1 = insertStatement(ax, {int64_t{1}, std::string("p")});
  const Statement a2 = insertStatement(ax, {int64_t{2}, std::monostate{}});
  const Statement always{"insert into a (x,y) overriding system value values (?,?)", {int64_t{3}, int64_t{4}}, ax};
  const Statement b1 = insertStatement(into("b", {"x"}), {int64_t{3}});
  const Statement update{"update a set y=? where x=?", {std::string("q"), int64_t{1}}};
  const Statement returning{"insert into a (x) values (?) returning x", {int64_t{4}}};
  const Statement literal{"insert into a (x) values (5)", {}};
  struct Row {
    const char* name;
    std::vector<Statement> in;
    std::vector<std::string> loads;  // target: rows
    std::vector<std::string> others;
  };
  const Row rows[] = {
      {"one load per table and columns, in the order of first appearance",
       {a1, b1, update, a2},
       {"a (x,y): 2", "b (x): 1"},
       {"update a set y=? where x=?"}},
      {"a given identity value is loaded as it is", {always}, {"a (x,y): 1"}, {}},
      {"inserts that return rows or hold values run as statements, in order",
       {returning, a1, literal},
       {"a (x,y): 1"},
       {"insert into a (x) values (?) returning x", "insert into a (x) values (5)"}},
      {"nothing", {}, {}, {}},
  };
  for (const Row& r : rows) {
    const BatchPlan plan = planBatch(r.in);
    std::vector<std::string> loads, others;
    for (const BatchPlan::Load& l : plan.loads) loads.push_back(target(l) + ": " + std::to_string(l.rows.size()));
    for (const Statement* s : plan.others) others.push_back(s->text);
    EXPECT_EQ(loads, r.loads) << r.name;
    EXPECT_EQ(others, r.others) << r.name;
  }
}

TEST(BatchPlan, InsertsDifferingByTrailingColumnsNullByDefaultShareALoadInTheirOrder) {
  const Statement plain = insertStatement(into("t", {"x", "y"}), {int64_t{1}, int64_t{2}});
  const Statement wider = insertStatement(into("t", {"x", "y", "z"}), {int64_t{3}, int64_t{4}, int64_t{5}});
  const Statement other = insertStatement(into("t", {"x", "w"}), {int64_t{6}, int64_t{7}});
  struct Row {
    const char* name;
    std::vector<Statement> in;
    std::vector<std::string> nullColumns;  // "t.z": null where left out
    std::vector<std::string> loads;        // target: rows
    std::string copied;                    // the copy lines of the first load
  };
  const Row rows[] = {
      {"shorter first", {plain, wider, plain}, {"t.z"}, {"t (x,y,z): 3"}, "1\t2\t\\N\n3\t4\t5\n1\t2\t\\N\n"},
      {"wider first", {wider, plain}, {"t.z"}, {"t (x,y,z): 2"}, "3\t4\t5\n1\t2\t\\N\n"},
      {"a default keeps them apart", {plain, wider}, {}, {"t (x,y): 1", "t (x,y,z): 1"}, "1\t2\n"},
      {"not a trailing column", {plain, other}, {"t.w", "t.z"}, {"t (x,y): 1", "t (x,w): 1"}, "1\t2\n"},
  };
  for (const Row& r : rows) {
    const auto nullByDefault = [&r](std::string_view table, std::string_view column) {
      const std::string key = std::string(table) + "." + std::string(column);
      return std::find(r.nullColumns.begin(), r.nullColumns.end(), key) != r.nullColumns.end();
    };
    const BatchPlan plan = planBatch(r.in, nullByDefault);
    std::vector<std::string> loads;
    for (const BatchPlan::Load& l : plan.loads) loads.push_back(target(l) + ": " + std::to_string(l.rows.size()));
    EXPECT_EQ(loads, r.loads) << r.name;
    std::string copied;
    for (const Statement* s : plan.loads.at(0).rows)
      appendCopyLine(copied, s->binds, plan.loads[0].into.columns.size());
    EXPECT_EQ(copied, r.copied) << r.name;
  }
}

TEST(BatchPlan, CopyLinesEscapeWhatTheFormatReserves) {
  std::string out;
  appendCopyLine(out, {int64_t{-7}, 0.5, std::monostate{}, std::string("a\\b\tc\nd\r"), Date{1993, 7, 1},
                       std::string("\xD5\xC5")});  // 张 in GB 18030
  EXPECT_EQ(out, "-7\t0.5\t\\N\ta\\\\b\\tc\\nd\\r\t1993-07-01\t\xE5\xBC\xA0\n");
}

class PgConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string skip;
    conn = backend.open(&skip);
    if (!conn) GTEST_SKIP() << skip;
  }
  void TearDown() override {
    if (conn) backend.close(*conn);
  }
  void exec(const std::string& sql) { conn->execute({sql, {}}); }
  std::string text(const std::string& sql, const char* column) {
    auto rs = conn->query({sql, {}});
    return rs->next() ? rs->text(column) : "(no row)";
  }

  testing::PostgresBackend backend;
  std::unique_ptr<Connection> conn;
};

TEST_F(PgConnectionTest, AddressGoesToLibpqAsItStandsAndNoPasswordIsPrinted) {
  const std::string url = std::getenv("GZ_TEST_PG_URL");
  // A parameter of the address reaches the server.
  auto named = openDatabase(url + "?application_name=gz_address_test");
  auto rs = named->query({"select current_setting('application_name') as a", {}});
  ASSERT_TRUE(rs->next());
  EXPECT_EQ(rs->text("a"), "gz_address_test");
  // Texts travel as UTF-8 whatever the address asks.
  auto latin = openDatabase(url + "?client_encoding=LATIN1");
  rs = latin->query({"select current_setting('client_encoding') as e", {}});
  ASSERT_TRUE(rs->next());
  EXPECT_EQ(rs->text("e"), "UTF8");
  // A server that does not answer: the message names it, never the password.
  try {
    openDatabase("postgresql://someone:Secr3tWord@127.0.0.1:1/gztest");
    FAIL() << "connected";
  } catch (const DbError& e) {
    EXPECT_EQ(e.fault(), DbFault::CannotConnect);
    EXPECT_NE(std::string(e.what()).find("gztest@127.0.0.1:1"), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).find("Secr3tWord"), std::string::npos) << e.what();
  }
}

// A refusal with no savepoint to go back to spoils the whole transaction;
// that is a lost transaction, not one refused statement, and its commit
// must not pass as kept.
TEST_F(PgConnectionTest, SpoiltTransactionIsLost) {
  exec("create table t (x integer not null)");
  {
    Transaction t(*conn);
    exec("insert into t (x) values (1)");
    EXPECT_EQ(faultOf([&] { exec("insert into t (x) values (null)"); }), DbFault::TransactionLost);
    EXPECT_THROW(t.commit(), TransactionLost);
  }
  EXPECT_EQ(text("select count(*) as n from t", "n"), "0");
  {
    Transaction t(*conn);
    Savepoint s(*conn, "sp");
    EXPECT_EQ(faultOf([&] { exec("insert into t (x) values (null)"); }), DbFault::Refused);
    s.rollback();
    exec("insert into t (x) values (2)");
    t.commit();
  }
  EXPECT_EQ(text("select count(*) as n from t", "n"), "1");
}

TEST_F(PgConnectionTest, BatchRunsWholeOrThrowsTheFirstRefusal) {
  exec("create table p (id integer primary key, v varchar(4), d date)");
  exec("create table h (mid integer references p (id), n integer)");
  BulkWriting* bulk = conn->bulkWriting();
  ASSERT_NE(bulk, nullptr);
  const auto person = [p = into("p", {"id", "v", "d"})](int64_t id, Value v) {
    return insertStatement(p, {id, std::move(v), Date{1993, 7, 1}});
  };
  const auto line = [h = into("h", {"mid", "n"})](int64_t mid, int64_t n) { return insertStatement(h, {mid, n}); };
  Transaction t(*conn);
  bulk->executeBatch({person(1, std::string("a")),
                      person(2, int64_t{12}),
                      line(1, 10),
                      line(2, 20),
                      line(1, 11),
                      {"update h set n=n+? where mid=?", {int64_t{100}, int64_t{1}}}});
  EXPECT_EQ(text("select string_agg(n::text, ',' order by n) as s from h", "s"), "20,110,111");
  EXPECT_EQ(text("select v from p where id = 2", "v"), "12");
  {
    Savepoint batch(*conn, "batch");
    // The third line's person does not exist: the whole batch is refused.
    EXPECT_EQ(faultOf([&] { bulk->executeBatch({person(3, std::string("c")), line(3, 30), line(9, 90)}); }),
              DbFault::Refused);
    batch.rollback();
  }
  bulk->executeBatch({person(4, std::string("d"))});
  t.commit();
  EXPECT_EQ(text("select string_agg(id::text, ',' order by id) as s from p", "s"), "1,2,4");
}

TEST_F(PgConnectionTest, KeysAreTakenAheadFromTheColumnsSequence) {
  struct Row {
    const char* name;
    const char* idColumn;
    bool reservable;
  };
  const Row rows[] = {
      {"serial", "id serial primary key", true},
      {"identity by default", "id integer generated by default as identity primary key", true},
      {"identity always", "id bigint generated always as identity primary key", true},
      {"a sequence of its own, not owned by the column", "id integer primary key default nextval('gz_other_seq')",
       false},
      {"no default at all", "id integer primary key", false},
  };
  exec("create sequence gz_other_seq");
  for (const Row& r : rows) {
    exec(std::string("create table people (") + r.idColumn + ", xm varchar(10), csny date)");
    // On a connection of its own, as another run would ask.
    auto c = backend.openAnother();
    BulkWriting* bulk = c->bulkWriting();
    ASSERT_NE(bulk, nullptr);
    EXPECT_EQ(bulk->canReserveIds("people", "id"), r.reservable) << r.name;
    if (r.reservable) {
      const std::vector<int64_t> ids = bulk->reserveIds("people", "id", 3);
      ASSERT_EQ(ids.size(), 3u) << r.name;
      db::Row p;
      p.set("xm", std::string("x"));
      p.set("csny", Date{1965, 3, 1});
      Transaction t(*c);
      bulk->executeBatch(
          {bulk->insertWithId("people", p, "id", ids[2]), bulk->insertWithId("people", p, "id", ids[0])});
      t.commit();
      EXPECT_EQ(text("select string_agg(id::text, ',' order by id) as s from people", "s"),
                std::to_string(ids[0]) + "," + std::to_string(ids[2]))
          << r.name;
      // Ids read back from the row come after the reserved ones.
      EXPECT_GT(c->insertReturningKey("people", p, "id"), ids[2]) << r.name;
    }
    c.reset();
    exec("drop table people");
  }
}

}  // namespace
}  // namespace gz::db
