// The journal file itself: how rows are written down, what it is keyed by,
// who may read it and how many runs it keeps.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <optional>

#include "db/open_database.h"
#include "journal/journal_error.h"
#include "journal/journal_file.h"
#include "journal/journal_place.h"
#include "journal/packed_keys.h"
#include "journal/row_digest.h"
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

TEST(PackedKeys, DamagedBytesAreRefused) {
  const std::string digest(8, '\x01');
  struct Row {
    const char* name;
    std::string bytes;
  };
  const Row rows[] = {
      {"a key without its digest", std::string("\x02") + digest.substr(0, 7)},
      {"a key cut off", std::string("\x82")},
      {"a key longer than a word", std::string(10, '\xff') + "\x01" + digest},
      {"a whole row, then part of a key", std::string("\x02") + digest + "\x80"},
  };
  for (const Row& row : rows) {
    try {
      keyDigestsFromPacked(row.bytes);
      ADD_FAILURE() << row.name;
    } catch (const JournalError& e) {
      EXPECT_EQ(e.fault(), JournalFault::Damaged) << row.name;
    }
  }
}

// One canonical form per kind of value: a database that hands a whole number
// back as a decimal number gives the same digest.
TEST(RowDigest, SameValueSameDigestOtherValueOther) {
  struct Row {
    const char* name;
    db::Value a, b;
    bool same;
  };
  const Row rows[] = {
      {"whole number as a decimal number", int64_t{12}, 12.0, true},
      {"negative whole number as a decimal number", int64_t{-6}, -6.0, true},
      {"fraction", int64_t{1}, 1.5, false},
      {"null and empty text", std::monostate{}, std::string(), false},
      {"whole number and its digits as text", int64_t{7}, std::string("7"), false},
      {"one day apart", db::Date{1965, 3, 1}, db::Date{1965, 3, 2}, false},
  };
  for (const Row& row : rows) {
    db::Row a, b;
    a.set("v", row.a);
    b.set("v", row.b);
    EXPECT_EQ(rowDigest(a, {"v"}) == rowDigest(b, {"v"}), row.same) << row.name;
  }
  db::Row nulls;
  nulls.set("v", std::monostate{});
  EXPECT_NE(rowDigest(nulls, {"v"}), rowDigest(db::Row{}, {"v"})) << "a column gone since";
  std::string text;
  appendDigestText(text, 0xfedcba9876543210ULL);
  uint64_t back = 0;
  ASSERT_TRUE(digestFromText(text, 0, back));
  EXPECT_EQ(back, 0xfedcba9876543210ULL);
}

// Journals already written hold digests in this form: taking their runs back
// needs the same digest of the same values.
TEST(RowDigest, DigestsAndLinesOfEarlierJournalsStayTheSame) {
  struct Row {
    const char* name;
    std::vector<db::Value> values;
    const char* digest;
  };
  const Row rows[] = {
      {"empty text", {std::string()}, "4bfcfc6fddd164ea"},
      {"seven bytes, less than a word",
       {std::string("\xd5\xc5\xce\xb0"
                    "abc")},
       "9e850d7ab8910d3e"},
      {"one word", {std::string("12345678")}, "ae0ef69efcbf8aad"},
      {"a word and a byte", {std::string("110101196")}, "7a656d21bbfc736a"},
      {"two words", {std::string("1101011968030112")}, "1e7c843110c1c6d3"},
      {"two words and a byte", {std::string("11010119631205445")}, "a443577954ab9d74"},
      {"a negative whole number", {int64_t{-1}}, "8ae5c4ebffa63158"},
      {"a text, then a whole number", {std::string("\xc0\xee\xc4\xc8"), int64_t{1980}}, "933ed7f00c838217"},
      {"nine bytes", {db::Blob{std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08", 9)}}, "e6e648704842858c"},
  };
  for (const Row& row : rows) {
    db::Row r;
    std::vector<std::string> columns;
    for (const db::Value& v : row.values) {
      columns.push_back("c" + std::to_string(columns.size()));
      r.set(columns.back(), v);
    }
    const uint64_t digest = rowDigest(r, columns);
    std::string text;
    appendDigestText(text, digest);
    EXPECT_EQ(text, row.digest) << row.name;
    // Packed, any keys in any order come back with their digest.
    const std::vector<int64_t> keys{0, -42, INT64_MAX, INT64_MIN, 7, 8};
    std::string packed;
    PackedKeys writer;
    for (const int64_t key : keys) writer.add(packed, key, digest);
    writer.moveInto(packed);
    std::vector<int64_t> back;
    for (const KeyDigest& k : keyDigestsFromPacked(packed)) {
      back.push_back(std::get<int64_t>(k.key));
      EXPECT_EQ(k.digest, digest) << row.name;
    }
    EXPECT_EQ(back, keys) << row.name;
  }
}

// A capture keeps every row a batch inserted; the journal keeps those of the
// people the batch added, in the order inserted, whatever order they came in.
TEST(CapturedGroups, KeepTheRowsOfThePeopleAdded) {
  struct Row {
    const char* name;
    std::vector<std::optional<int64_t>> owners;  // of the rows, keyed 100, 101, ...
    std::vector<int64_t> added;
    std::vector<int64_t> keys;
  };
  const Row rows[] = {
      {"in their owners' order, several rows each", {1, 1, 2, 2, 3}, {1, 2, 3}, {100, 101, 102, 103, 104}},
      {"an owner not added", {1, 2, 2, 3}, {1, 3}, {100, 103}},
      {"out of order", {3, 1, 2, 1}, {1, 2}, {101, 102, 103}},
      {"a row without an owner", {1, std::nullopt, 1}, {1}, {100, 102}},
      {"owners beyond those added", {5, 6}, {1, 2}, {}},
      {"owners before those added", {1, 5, 6}, {5, 6}, {101, 102}},
  };
  for (const Row& row : rows) {
    db::InsertCapture::Taken taken{true, {"id", "mid"}, {}};
    for (std::size_t i = 0; i < row.owners.size(); ++i)
      taken.rows.push_back({static_cast<int64_t>(100 + i), row.owners[i], 7});
    std::vector<int64_t> keys;
    capturedGroups("ryxl", taken, Owners{"mid", row.added}, [&](RowGroup&& g) {
      for (const Entry& e : entriesOf(g)) keys.push_back(std::get<int64_t>(e.after.columns().at(0).second));
    });
    EXPECT_EQ(keys, row.keys) << row.name;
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
  EXPECT_EQ(runs.back().number, 3);
  EXPECT_EQ(runs.front().number, kRunsKept + 2);
  EXPECT_TRUE(file.batches(first).empty());
  EXPECT_TRUE(file.groups(first, 0).empty());
  EXPECT_EQ(file.runs("other").size(), 1u);
}

// Every entry of a batch, as the file gives its groups back.
std::vector<Entry> entriesOfBatch(JournalFile& file, int64_t run, int batch) {
  std::vector<Entry> out;
  for (const RowGroup& g : file.groups(run, batch))
    for (Entry& e : entriesOf(g)) out.push_back(std::move(e));
  return out;
}

// Inserted rows read back are kept packed where their keys are whole
// numbers and as text lines where not, a group of each form in turn; both
// come back from the file with their keys in order and the digests of the
// rows as the database holds them.
TEST(JournalFile, KeysOfEitherFormComeBackWithTheirDigests) {
  QTemporaryDir dir;
  const std::unique_ptr<db::Connection> conn =
      db::createSqliteDatabase(QDir(dir.path()).filePath("pay.db").toStdString());
  conn->execute({"create table keyed (id, mid integer, v text)", {}});
  const std::vector<db::Value> keys{int64_t{1}, int64_t{2}, std::string("a"), int64_t{3}};
  for (const db::Value& key : keys) conn->execute({"insert into keyed values (?, 7, 'x')", {key}});
  std::vector<RowGroup> groups;
  readGroups(
      *conn, {"select * from keyed order by rowid", {}}, "keyed", Change::Insert,
      [&](RowGroup&& g) { groups.push_back(std::move(g)); }, std::nullopt, true);
  std::vector<std::pair<bool, int>> forms;
  for (const RowGroup& g : groups) forms.emplace_back(g.packed, g.rows);
  EXPECT_EQ(forms, (std::vector<std::pair<bool, int>>{{true, 2}, {false, 1}, {true, 1}}));
  JournalFile file(QDir(dir.path()).filePath("journal.sqlite").toStdString());
  const int64_t run = file.beginRun(RunInfo{});
  file.writeBatch(run, 0, groups);
  const std::vector<Entry> back = entriesOfBatch(file, run, 0);
  const std::vector<db::Row> now = readRows(*conn, {"select * from keyed order by rowid", {}});
  ASSERT_EQ(back.size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(back[i].after.columns().at(0).second, keys[i]) << i;
    EXPECT_EQ(back[i].digest, rowDigest(now[i], {"id", "mid", "v"})) << i;
  }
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
  const std::vector<Entry> back = entriesOfBatch(file, run, 0);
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
        {"insert into runs (db, started, dept, way, workbook) values ('postgresql://pay', '2026-12-01 10:00:00', '01', "
         "'append', 'a.xls')",
         {}});
    old->execute(
        {"insert into runs (db, started, dept, way, workbook) values ('postgresql://other', '2026-12-01 11:00:00', "
         "'01', "
         "'append', 'b.xls')",
         {}});
    old->execute(
        {"insert into runs (db, started, dept, way, workbook) values ('postgresql://pay', '2026-12-01 12:00:00', '01', "
         "'append', 'c.xls')",
         {}});
    old->execute({"insert into batches values (1, 0, 1)", {}});
    old->execute({"insert into entries values (1, 0, 0, 'ryjbxx', 'insert', '', 'id=i4;xm=t1:a;')", {}});
    old->execute({"insert into entries values (1, 0, 1, 'ryjbxx', 'insert', '', 'id=i5;xm=n;')", {}});
  }
  JournalFile file(path);
  // Numbered per database in the order they ran; the file gives space back from now on.
  const std::vector<RunInfo> runs = file.runs("postgresql://pay");
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].number, 2);
  EXPECT_EQ(runs[1].number, 1);
  EXPECT_EQ(file.runs("postgresql://other").at(0).number, 1);
  EXPECT_EQ(file.run("postgresql://pay", 1).workbook, "a.xls");
  EXPECT_EQ(runs[1].added, 2);
  const std::vector<Batch> batches = file.batches(runs[1].key);
  ASSERT_EQ(batches.size(), 1u);
  const std::vector<RowGroup> groups = file.groups(runs[1].key, batches[0].number);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(entriesOf(groups[1]).at(0).after.columns()[0].second, db::Value{int64_t{5}});
  RunInfo next;
  next.database = "postgresql://other";
  file.beginRun(next);
  EXPECT_EQ(file.runs("postgresql://other").at(0).number, 2);
  const std::unique_ptr<db::Connection> again = db::openDatabase(path);
  const auto mode = again->query({"pragma auto_vacuum", {}});
  ASSERT_TRUE(mode->next());
  EXPECT_EQ(mode->integer("auto_vacuum"), 2) << "incremental";
}

// Each database's runs count from 1, whatever other databases the journal knows.
TEST(JournalFile, RunsAreNumberedPerDatabase) {
  QTemporaryDir dir;
  JournalFile file(QDir(dir.path()).filePath("journal.sqlite").toStdString());
  RunInfo a, b;
  a.database = "a";
  b.database = "b";
  for (int i = 0; i < 3; ++i) file.beginRun(a);
  const int64_t key = file.beginRun(b);
  const std::vector<RunInfo> runs = file.runs("b");
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].number, 1);
  EXPECT_EQ(runs[0].key, key);
  EXPECT_EQ(file.run("a", 3).database, "a");
  EXPECT_THROW(file.run("b", 2), JournalError);
}

// A database file deleted since: its runs go when the journal is opened, and
// the file gives their space back. A server's runs stay whatever the folder holds.
TEST(JournalFile, RunsOfADeletedDatabaseFileGoAndTheFileShrinks) {
  QTemporaryDir dir;
  const std::string path = QDir(dir.path()).filePath("journal.sqlite").toStdString();
  const std::string kept = QDir(dir.path()).filePath("kept.db").toStdString();
  const std::string gone = QDir(dir.path()).filePath("gone.db").toStdString();
  const char* const server = "postgresql://clerk@db.example/pay";
  for (const std::string& db : {kept, gone}) db::createSqliteDatabase(db);
  {
    JournalFile file(path);
    const std::string rows(100'000, 'x');
    for (const std::string& db : {kept, gone, std::string(server)}) {
      RunInfo info;
      info.database = db;
      const int64_t run = file.beginRun(info);
      const std::vector<RowGroup> big{{"ryjbxx", Change::Insert, {"v"}, {}, "t100000:" + rows + ";\n", 1}};
      for (int batch = 0; batch < 20; ++batch) file.writeBatch(run, batch, big);
    }
  }
  const auto size = [&] { return std::filesystem::file_size(path); };
  const auto full = size();
  std::filesystem::remove(gone);
  JournalFile file(path);
  EXPECT_TRUE(file.runs(gone).empty());
  EXPECT_EQ(file.runs(kept).size(), 1u);
  EXPECT_EQ(file.runs(server).size(), 1u);
  EXPECT_LT(size(), full * 3 / 4) << "freed pages given back";
}

}  // namespace
}  // namespace gz::journal
