// The journal file itself: how rows are written down, what it is keyed by,
// who may read it and how many runs it keeps.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>

#include "journal/journal_error.h"
#include "journal/journal_file.h"
#include "journal/journal_place.h"
#include "journal/row_text.h"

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
  };
  for (const Row& row : rows) {
    db::Row r;
    r.set("id", int64_t{7});
    r.set("v", row.value);
    r.set("after", std::string("z"));
    const db::Row back = rowFromText(rowText(r));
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
    file.writeBatch(n, {0, false, {{"ryjbxx", Change::Insert, {}, {}}}});
  }
  const std::vector<RunInfo> runs = file.runs("pay");
  ASSERT_EQ(runs.size(), static_cast<std::size_t>(kRunsKept));
  EXPECT_EQ(runs.back().number, first + 2);
  EXPECT_TRUE(file.batches(first).empty());
  EXPECT_EQ(file.runs("other").size(), 1u);
}

}  // namespace
}  // namespace gz::journal
