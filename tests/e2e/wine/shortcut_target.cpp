// For the Windows package's test: prints what a shortcut (.lnk) points at, read through the shell's
// own IShellLink, as Explorer and the Start menu read it. Run under wine.
//
//   shortcut_target FILE.lnk   prints on standard output, in UTF-8, one line each:
//                                target: the file it starts
//                                folder: the working folder it starts it in
//                                icon: the icon's file, a comma and the icon's index
//                              status 0, or 1 when the file is no shortcut
#include <objbase.h>
#include <shlobj.h>
#include <windows.h>

#include <string>

namespace {

std::string utf8(const wchar_t* text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return {};
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), length, nullptr, nullptr);
  out.pop_back();  // the terminating zero
  return out;
}

std::wstring wide(const char* text) {
  const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, out.data(), length);
  out.pop_back();
  return out;
}

void write(DWORD handle, const std::string& text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(handle), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

// The shortcut's fields; false when the file cannot be read as one.
bool print_shortcut(const std::wstring& file) {
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link)))) {
    return false;
  }
  IPersistFile* persist = nullptr;
  bool read = SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)));
  read = read && SUCCEEDED(persist->Load(file.c_str(), STGM_READ));
  wchar_t target[MAX_PATH] = {}, folder[MAX_PATH] = {}, icon[MAX_PATH] = {};
  int icon_index = 0;
  // SLGP_RAWPATH: the path as stored, not resolved against files that may have moved since.
  read = read && SUCCEEDED(link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH)) &&
         SUCCEEDED(link->GetWorkingDirectory(folder, MAX_PATH)) &&
         SUCCEEDED(link->GetIconLocation(icon, MAX_PATH, &icon_index));
  if (read) {
    write(STD_OUTPUT_HANDLE, "target: " + utf8(target) + "\nfolder: " + utf8(folder) +
                                 "\nicon: " + utf8(icon) + "," + std::to_string(icon_index) + "\n");
  }
  if (persist) persist->Release();
  link->Release();
  return read;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    write(STD_ERROR_HANDLE, "usage: shortcut_target FILE.lnk\n");
    return 2;
  }
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const bool read = print_shortcut(wide(argv[1]));
  CoUninitialize();
  if (!read) write(STD_ERROR_HANDLE, std::string("not a shortcut: ") + argv[1] + "\n");
  return read ? 0 : 1;
}
