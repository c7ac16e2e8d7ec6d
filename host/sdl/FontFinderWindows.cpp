// Installed fonts on Windows, from the installed-fonts lists in the registry: the machine's
// (HKEY_LOCAL_MACHINE) and the user's (HKEY_CURRENT_USER), both under
// SOFTWARE\Microsoft\Windows NT\CurrentVersion\Fonts. Each value there is named after the faces
// a file holds, "Arial Black (TrueType)" or "MS Gothic & MS UI Gothic & MS PGothic (TrueType)"
// for a collection, and holds the file: a name inside the fonts folder, or a full path for a
// font installed by the user alone.
#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

#include "host/sdl/FontFinder.h"

namespace keystorm {
namespace {

std::wstring widen(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
  return out;
}

std::string narrow(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int n =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

bool same_name(const std::wstring& a, const std::wstring& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

std::wstring trimmed(const std::wstring& s) {
  const auto first = s.find_first_not_of(L' ');
  if (first == std::wstring::npos) return {};
  return s.substr(first, s.find_last_not_of(L' ') - first + 1);
}

// The face names a registry value lists, in the order of the faces in the file.
std::vector<std::wstring> face_names(std::wstring value) {
  if (const auto paren = value.rfind(L" ("); paren != std::wstring::npos && value.back() == L')')
    value.erase(paren);
  std::vector<std::wstring> names;
  for (std::size_t at = 0;;) {
    const auto amp = value.find(L'&', at);
    names.push_back(trimmed(value.substr(at, amp == std::wstring::npos ? amp : amp - at)));
    if (amp == std::wstring::npos) break;
    at = amp + 1;
  }
  return names;
}

std::wstring fonts_folder() {
  wchar_t windows[MAX_PATH] = {};
  const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
  return (n > 0 && n < MAX_PATH ? std::wstring(windows, n) : std::wstring(L"C:\\Windows")) +
         L"\\Fonts";
}

bool is_full_path(const std::wstring& file) {
  return (file.size() > 2 && file[1] == L':') || file.rfind(L"\\\\", 0) == 0;
}

bool exists(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Looks the face up in one installed-fonts list.
std::optional<InstalledFont> look_up(HKEY root, const std::wstring& wanted) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0, KEY_READ,
                    &key) != ERROR_SUCCESS)
    return std::nullopt;
  std::optional<InstalledFont> found;
  std::vector<wchar_t> name(16384), data(32768);
  for (DWORD i = 0; !found; ++i) {
    DWORD name_length = DWORD(name.size()), type = 0, data_bytes = DWORD(data.size() * 2);
    const LONG status = RegEnumValueW(key, i, name.data(), &name_length, nullptr, &type,
                                      reinterpret_cast<BYTE*>(data.data()), &data_bytes);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) continue;
    const std::vector<std::wstring> faces = face_names(std::wstring(name.data(), name_length));
    const auto face = std::find_if(faces.begin(), faces.end(),
                                   [&](const std::wstring& f) { return same_name(f, wanted); });
    if (face == faces.end()) continue;
    std::wstring file(data.data(), wcsnlen(data.data(), data_bytes / sizeof(wchar_t)));
    if (type == REG_EXPAND_SZ) {
      wchar_t expanded[MAX_PATH] = {};
      const DWORD n = ExpandEnvironmentStringsW(file.c_str(), expanded, MAX_PATH);
      if (n > 0 && n <= MAX_PATH) file = expanded;
    }
    if (!is_full_path(file)) file = fonts_folder() + L"\\" + file;
    if (exists(file)) found = InstalledFont{narrow(file), long(face - faces.begin())};
  }
  RegCloseKey(key);
  return found;
}

class RegistryFinder final : public FontFinder {
 public:
  // The lists name a face by its family, followed by its style unless that is the plain one.
  std::optional<InstalledFont> find(std::string_view family, std::string_view style) override {
    std::wstring wanted = widen(family);
    if (!style.empty() && !same_name(widen(style), L"Regular") &&
        !same_name(widen(style), L"Normal"))
      wanted += L" " + widen(style);
    if (auto font = look_up(HKEY_CURRENT_USER, wanted)) return font;
    return look_up(HKEY_LOCAL_MACHINE, wanted);
  }
};

}  // namespace

std::unique_ptr<FontFinder> make_font_finder() {
  return std::make_unique<RegistryFinder>();
}

}  // namespace keystorm
