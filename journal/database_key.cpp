// The journal's key of a database: no password ever goes into the journal.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>

#include "journal/journal_place.h"

namespace gz::journal {

namespace {

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// postgresql://user:secret@host/db?password=x → postgresql://user@host/db
std::string withoutUrlPassword(const std::string& url) {
  std::string out = url;
  const std::size_t from = out.find("://") + 3;
  const std::size_t at = out.find('@', from);
  const std::size_t slash = out.find('/', from);
  if (at != std::string::npos && (slash == std::string::npos || at < slash)) {
    const std::size_t colon = out.find(':', from);
    if (colon != std::string::npos && colon < at) out.erase(colon, at - colon);
  }
  const std::size_t query = out.find('?');
  if (query == std::string::npos) return out;
  std::string kept;
  std::size_t start = query + 1;
  while (start <= out.size()) {
    std::size_t end = out.find('&', start);
    if (end == std::string::npos) end = out.size();
    const std::string part = out.substr(start, end - start);
    if (!part.empty() && !startsWith(lower(part), "password=")) kept += (kept.empty() ? "" : "&") + part;
    start = end + 1;
  }
  return out.substr(0, query) + (kept.empty() ? "" : "?" + kept);
}

// odbc:Driver={x};Uid=u;Pwd={s;e};Dbq=f → odbc:Driver={x};Uid=u;Dbq=f
std::string withoutOdbcPassword(const std::string& target) {
  std::string out;
  std::size_t at = 0;
  while (at < target.size()) {
    std::size_t end = at;
    bool braced = false;
    while (end < target.size() && (braced || target[end] != ';')) {
      if (target[end] == '{') braced = true;
      else if (target[end] == '}') braced = false;
      ++end;
    }
    const std::string part = target.substr(at, end - at);
    std::string name = lower(part.substr(0, part.find('=')));
    name.erase(0, name.find_first_not_of(' '));
    if (name != "pwd" && name != "password") out += part + (end < target.size() ? ";" : "");
    at = end + 1;
  }
  return out;
}

}  // namespace

bool namesFile(const std::string& key) {
  return !startsWith(key, "postgresql://") && !startsWith(key, "postgres://") && !startsWith(key, "odbc:");
}

std::string databaseKey(const std::string& target) {
  if (startsWith(target, "postgresql://") || startsWith(target, "postgres://")) return withoutUrlPassword(target);
  if (startsWith(target, "odbc:")) return withoutOdbcPassword(target);
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::weakly_canonical(std::filesystem::absolute(target), ec);
  return ec ? std::filesystem::absolute(target).lexically_normal().string() : absolute.string();
}

}  // namespace gz::journal
