// Filters, folder listings and paths for the file dialogs.
#include "platform/dialogs/FileList.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/base/Utf.h"

namespace Plat {
namespace {

bool SameNoCase(wchar_t a, wchar_t b) { return Utf::ToLower(a) == Utf::ToLower(b); }

bool Glob(const wchar_t* name, const wchar_t* pattern) {
  // Iterative match with one step of backtracking to the last '*'.
  const wchar_t *star = nullptr, *resume = nullptr;
  while (*name) {
    if (*pattern == L'*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == L'?' || (*pattern && SameNoCase(*pattern, *name))) {
      pattern++;
      name++;
    } else if (star) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == L'*') pattern++;
  return !*pattern;
}

std::wstring Trimmed(const std::wstring& s) {
  size_t a = s.find_first_not_of(L" \t"), b = s.find_last_not_of(L" \t");
  return a == std::wstring::npos ? std::wstring() : s.substr(a, b - a + 1);
}

bool LessNoCase(const stFileEntry_t& a, const stFileEntry_t& b) {
  return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                      [](wchar_t x, wchar_t y) { return Utf::ToLower(x) < Utf::ToLower(y); });
}

bool StatOf(const std::wstring& path, struct stat* st) {
  return stat(Utf::ToUtf8(path.c_str()).c_str(), st) == 0;
}

}  // namespace

std::vector<stFileFilter_t> ParseFilters(LPCWSTR text) {
  std::vector<stFileFilter_t> filters;
  if (!text) return filters;
  for (const wchar_t* p = text; *p;) {
    stFileFilter_t f;
    f.name = p;
    p += f.name.size() + 1;
    if (!*p) break;
    std::wstring patterns = p;
    p += patterns.size() + 1;
    for (size_t start = 0; start <= patterns.size();) {
      size_t semi = patterns.find(L';', start);
      if (semi == std::wstring::npos) semi = patterns.size();
      std::wstring one = Trimmed(patterns.substr(start, semi - start));
      if (!one.empty()) f.patterns.push_back(one);
      start = semi + 1;
    }
    filters.push_back(f);
  }
  return filters;
}

bool MatchesPattern(const std::wstring& name, const std::wstring& pattern) {
  if (pattern == L"*.*" || pattern == L"*") return true;
  return Glob(name.c_str(), pattern.c_str());
}

bool MatchesFilter(const std::wstring& name, const stFileFilter_t& filter) {
  if (filter.patterns.empty()) return true;
  return std::any_of(filter.patterns.begin(), filter.patterns.end(),
                     [&](const std::wstring& p) { return MatchesPattern(name, p); });
}

bool ListFolder(const std::wstring& folder, const stFileFilter_t* filter, std::vector<stFileEntry_t>* out) {
  out->clear();
  std::string dirPath = Utf::ToUtf8(folder.c_str());
  DIR* dir = opendir(dirPath.c_str());
  if (!dir) return false;
  std::vector<stFileEntry_t> folders, files;
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    stFileEntry_t entry{Utf::ToWide(e->d_name), false};
    struct stat st;
    std::string full = dirPath + (dirPath.empty() || dirPath.back() != '/' ? "/" : "") + e->d_name;
    if (stat(full.c_str(), &st) != 0) continue;  // a dangling link leads nowhere
    entry.folder = S_ISDIR(st.st_mode);
    if (entry.folder)
      folders.push_back(entry);
    else if (!filter || MatchesFilter(entry.name, *filter))
      files.push_back(entry);
  }
  closedir(dir);
  std::sort(folders.begin(), folders.end(), LessNoCase);
  std::sort(files.begin(), files.end(), LessNoCase);
  *out = folders;
  out->insert(out->end(), files.begin(), files.end());
  return true;
}

std::wstring ResolvePath(const std::wstring& folder, const std::wstring& name) {
  std::wstring path = !name.empty() && name[0] == L'/' ? name : folder + L"/" + name;
  std::vector<std::wstring> parts;
  for (size_t start = 0; start <= path.size();) {
    size_t slash = path.find(L'/', start);
    if (slash == std::wstring::npos) slash = path.size();
    std::wstring part = path.substr(start, slash - start);
    if (part == L"..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != L".") {
      parts.push_back(part);
    }
    start = slash + 1;
  }
  std::wstring out;
  for (const std::wstring& part : parts) out += L"/" + part;
  return out.empty() ? L"/" : out;
}

std::wstring ParentFolder(const std::wstring& path) {
  size_t slash = path.find_last_of(L'/');
  return slash == std::wstring::npos || slash == 0 ? L"/" : path.substr(0, slash);
}

std::wstring FileNameOf(const std::wstring& path) {
  size_t slash = path.find_last_of(L'/');
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

bool IsFolder(const std::wstring& path) {
  struct stat st;
  return StatOf(path, &st) && S_ISDIR(st.st_mode);
}

bool Exists(const std::wstring& path) {
  struct stat st;
  return StatOf(path, &st);
}

std::wstring CurrentFolder() {
  char buf[4096];
  return getcwd(buf, sizeof(buf)) ? Utf::ToWide(buf) : std::wstring(L"/");
}

}  // namespace Plat
