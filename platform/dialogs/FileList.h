// What a file dialog shows: the filters of its filter string, the folders and matching files of a
// folder, and the paths it joins and cleans. Layer-internal.
// Invariants:
// - Patterns match names without regard to case, '*' any run and '?' one character; "*.*" also
//   matches a name without a dot, as the dialogs' users expect of "All Files".
// - Hidden entries (names starting with '.') are not listed.
#pragma once

#include <string>
#include <vector>

#include "platform/base/Types.h"

namespace Plat {

struct stFileFilter_t {
  std::wstring name;
  std::vector<std::wstring> patterns;  // from the pattern text split at ';'
};

// The filters of a filter string: name, 0, patterns, 0, ... ending with an empty name. A name
// without its pattern text ends the list.
std::vector<stFileFilter_t> ParseFilters(LPCWSTR text);
bool MatchesPattern(const std::wstring& name, const std::wstring& pattern);
// A filter without patterns matches every name.
bool MatchesFilter(const std::wstring& name, const stFileFilter_t& filter);

struct stFileEntry_t {
  std::wstring name;
  bool folder = false;
};
// The folders and then the files of folder that match filter (null: every file), each group
// sorted by name without regard to case. false when the folder cannot be read.
bool ListFolder(const std::wstring& folder, const stFileFilter_t* filter, std::vector<stFileEntry_t>* out);

// Paths: an absolute path ('/' first) stays as it is, anything else is taken in folder; "." and
// ".." parts and doubled separators are resolved.
std::wstring ResolvePath(const std::wstring& folder, const std::wstring& name);
std::wstring ParentFolder(const std::wstring& path);  // "/" for "/" and for "/x"
std::wstring FileNameOf(const std::wstring& path);
bool IsFolder(const std::wstring& path);
bool Exists(const std::wstring& path);
std::wstring CurrentFolder();

}  // namespace Plat
