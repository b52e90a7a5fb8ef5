// The journal file itself: how rows are written down, what it is keyed by,
// who may read it and how many runs it keeps.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>

#include "db/open_database.h"
#include "journal/journal_error.h"
#include "journal/journal_file.h"
#include "journal/journal_place.h"
#include "journal/row_text.h"
#include "journal/rows.h"
#include "journal/tests/row_text_writer.h"

namespace gz::journal {
namespace {

TEST(RowText, EveryValueComesBackTheSame) {
  struct Row {
    const char* name;
    db::Value value;
  };
  const Row rows[] = {
      {"null", std::monostate{}},
      {"negative whole number", int64_t{-9007199254740993}},
      {"fraction", 0.1},
      {"date", db::Date{1965, 3, 1}},
      {"empty text", std::string()},
      {"text with the format's marks", std::string("a=b;t3:x;;n")},
      {"GB 18030 text", std::string("\xd5\xc5\xc8\xfd")},
      {"bytes, not text", db::Blob{std::string("\0\xff;n=", 5)}},
      {"no bytes, not empty text", db::Blob{}},
  };
  for (const Row& row : rows) {
    db::Row r;
    r.set("id", int64_t{7});
    r.set("v", row.value);
    r.set("after", std::string("z"));
    const db::Row back = rowFromText(testing::rowText(r));
    ASSERT_EQ(back.columns().size(), 3u) << row.name;
    EXPECT_EQ(back.columns()[1].second, row.value) << row.name;
    EXPECT_EQ(back.columns()[2].second, db::Value{std::string("z")}) << row.name;
  }
}

TEST(RowText, DamagedTextsAreRefused) {
  for (const char* text : {"id", "id=i", "id=t9:abc;", "id=x1;", "id=d1965-02-30;", "=i1;"}) {
    try {
      rowFromText(text);
      ADD_FAILURE() << text;
    } catch (const JournalError& e) {
      EXPECT_EQ(e.fault(), JournalFault::Damaged) << text;
    }
  }
}

TEST(RowText, RowsWrittenAsTheirValuesComeBackWhole) {
  const std::vector<std::string> columns{"id", "v"};
  const std::vector<db::Row> rows = rowsFromValues(columns, "i1;t2:\n;;\ni2;n;\n");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].columns()[1].second, db::Value{std::string("\n;")});
  EXPECT_EQ(rows[1].columns()[0].second, db::Value{int64_t{2}});
  EXPECT_TRUE(rowsFromValues(columns, "").empty());
  for (const char* text : {"i1;", "i1;\n", "i1;i2;i3;\n", "i1;i2;"}) {
    try {
      rowsFromValues(columns, text);
      ADD_FAILURE() << text;
    } catch (const JournalError& e) {
      EXPECT_EQ(e.fault(), JournalFault::Damaged) << text;
    }
  }
}

TEST(DatabaseKey, NoPasswordIsKept) {
  struct Row {
    const char* name;
    const char* target;
    const char* key;
  };
  const Row rows[] = {
      {"url with password", "postgresql://clerk:s3cret@db.example:5432/pay", "postgresql://clerk@db.example:5432/pay"},
      {"url without password", "postgresql://clerk@db.example/pay", "postgresql://clerk@db.example/pay"},
      {"password parameter", "postgresql://db.example/pay?sslmode=require&password=s3cret",
       "postgresql://db.example/pay?sslmode=require"},
      {"odbc Pwd", "odbc:Driver={PostgreSQL Unicode};Server=h;Uid=u;Pwd=s3cret;Database=pay",
       "odbc:Driver={PostgreSQL Unicode};Server=h;Uid=u;Database=pay"},
      {"odbc braced password", "odbc:DSN=pay;PASSWORD={a;b}", "odbc:DSN=pay;"},
  };
  for (const Row& row : rows) EXPECT_EQ(databaseKey(row.target), row.key) << row.name;
  EXPECT_EQ(databaseKey("a/../pay.db"), databaseKey(QDir::current().filePath("pay.db").toStdString()));
}

TEST(JournalFile, ReadableByTheOperatorAlone) {
#ifdef _WIN32
  GTEST_SKIP() << "the profile's data folder is closed to other accounts";
#else
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath("sub/journal.sqlite");
  JournalFile file(path.toStdString());
  namespace fs = std::filesystem;
  EXPECT_EQ(fs::status(path.toStdString()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(QDir(dir.path()).filePath("sub").toStdString()).permissions() & fs::perms::all,
            fs::perms::owner_all);
#endif
}

TEST(JournalFile, KeepsTheLastRunsOfEachDatabase) {
  QTemporaryDir dir;
  JournalFile file(QDir(dir.path()).filePath("journal.sqlite").toStdString());
  RunInfo other;
  other.database = "other";
  file.beginRun(other);
  RunInfo info;
  info.database = "pay";
  int64_t first = 0;
  for (int i = 0; i < kRunsKept + 2; ++i) {
    const int64_t n = file.beginRun(info);
    if (i == 0) first = n;
    const std::vector<RowGroup> one{{"ryjbxx", Change::Insert, {"id"}, {}, "i1;\n", 1}};
    file.writeBatch(n, 0, one);
  }
  const std::vector<RunInfo> runs = file.runs("pay");
  ASSERT_EQ(runs.size(), static_cast<std::size_t>(kRunsKept));
  EXPECT_EQ(runs.back().number, first + 2);
  EXPECT_TRUE(file.batches(first).empty());
  EXPECT_TRUE(file.groups(first, 0).empty());
  EXPECT_EQ(file.runs("other").size(), 1u);
}

// Rows of one table are written in groups of a bounded size; every row comes
// back from the file as the database held it, in order.
TEST(JournalFile, LargeGroupsAreSplitAndReadBackWhole) {
  QTemporaryDir dir;
  const std::unique_ptr<db::Connection> conn =
      db::createSqliteDatabase(QDir(dir.path()).filePath("pay.db").toStdString());
  conn->execute({"create table ryxl (id integer primary key, mid integer, xxxs text, dzysxl real)", {}});
  constexpr int kRows = 6000;
  const std::string wide(150, 'x');
  db::Transaction fill(*conn);
  for (int i = 1; i <= kRows; ++i)
    conn->execute({"insert into ryxl (mid, xxxs, dzysxl) values (?,?,?)",
                   {int64_t{i % 2 == 0 ? 7 : 8}, wide + std::to_string(i), i == 6 ? db::Value{} : db::Value{i / 4.0}}});
  fill.commit();
  std::vector<RowGroup> groups;
  const std::vector<int64_t> owners{7};
  readGroups(
      *conn, {"select * from ryxl where mid between 1 and 9", {}}, "ryxl", Change::Insert,
      [&](RowGroup&& g) { groups.push_back(std::move(g)); }, Owners{"mid", owners});
  EXPECT_GT(groups.size(), 1u);
  JournalFile file(QDir(dir.path()).filePath("journal.sqlite").toStdString());
  const int64_t run = file.beginRun(RunInfo{});
  file.writeBatch(run, 0, groups);
  const std::vector<Batch> batches = file.batches(run);
  ASSERT_EQ(batches.size(), 1u);
  std::vector<Entry> back;
  for (const RowGroup& g : file.groups(run, 0))
    for (Entry& e : entriesOf(g)) back.push_back(std::move(e));
  const std::vector<db::Row> want = readRows(*conn, {"select * from ryxl where mid=7", {}});
  ASSERT_EQ(back.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(back[i].change, Change::Insert);
    EXPECT_FALSE(firstDifference(back[i].after, want[i])) << i;
  }
}

// A batch written in parts: the deletion first, then the rest, which a second
// attempt at the same commit writes again in place of the first attempt's.
TEST(JournalFile, LaterPartsOfABatchReplaceOnlyThemselves) {
  QTemporaryDir dir;
  JournalFile file(QDir(dir.path()).filePath("journal.sqlite").toStdString());
  const int64_t run = file.beginRun(RunInfo{});
  const auto group = [](const char* table, int64_t id) {
    return RowGroup{table, Change::Insert, {"id"}, {}, "i" + std::to_string(id) + ";\n", 1};
  };
  const std::vector<RowGroup> deleted{group("ryxl", 1), group("ryjbxx", 2)};
  file.writeBatch(run, 0, deleted);
  file.writeBatch(run, 0, std::vector<RowGroup>{group("rykh", 3), group("rykh", 4)}, 2);
  file.writeBatch(run, 0, std::vector<RowGroup>{group("ryrz", 5)}, 2);
  const std::vector<Batch> batches = file.batches(run);
  ASSERT_EQ(batches.size(), 1u);
  std::vector<std::string> tables;
  for (const RowGroup& g : file.groups(run, 0)) tables.push_back(g.table);
  EXPECT_EQ(tables, (std::vector<std::string>{"ryxl", "ryjbxx", "ryrz"}));
}

// A file written before rows were grouped holds one whole row per entry.
TEST(JournalFile, EntriesOfAnEarlierFileStillRead) {
  QTemporaryDir dir;
  const std::string path = QDir(dir.path()).filePath("journal.sqlite").toStdString();
  {
    const std::unique_ptr<db::Connection> old = db::createSqliteDatabase(path);
    old->execute(
        {"create table runs (run integer primary key autoincrement, db text not null, started text not null, "
         "dept text not null, way text not null, workbook text not null, state text not null default "
         "'recorded')",
         {}});
    old->execute(
        {"create table batches (run integer not null, batch integer not null, sealed integer not null "
         "default 0, primary key (run, batch))",
         {}});
    old->execute(
        {"create table entries (run integer not null, batch integer not null, seq integer not null, tbl "
         "text not null, change text not null, before text, after text, primary key (run, batch, seq))",
         {}});
    old->execute(
        {"insert into runs (db, started, dept, way, workbook) values ('pay', '2026-12-01 10:00:00', '01', "
         "'append', 'a.xls')",
         {}});
    old->execute({"insert into batches values (1, 0, 1)", {}});
    old->execute({"insert into entries values (1, 0, 0, 'ryjbxx', 'insert', '', 'id=i4;xm=t1:a;')", {}});
    old->execute({"insert into entries values (1, 0, 1, 'ryjbxx', 'insert', '', 'id=i5;xm=n;')", {}});
  }
  JournalFile file(path);
  const std::vector<RunInfo> runs = file.runs("pay");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].added, 2);
  const std::vector<Batch> batches = file.batches(runs[0].number);
  ASSERT_EQ(batches.size(), 1u);
  const std::vector<RowGroup> groups = file.groups(runs[0].number, batches[0].number);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(entriesOf(groups[1]).at(0).after.columns()[0].second, db::Value{int64_t{5}});
}

}  // namespace
}  // namespace gz::journal
