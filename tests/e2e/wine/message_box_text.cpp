// For the wine end-to-end test: prints the text of a message box that a Windows program shows,
// read from the box itself. The box is the dialog (class "#32770") with the caption given; its
// text is that of its static controls that hold text (the icon's holds none). Run under wine
// beside the program, on the same wine server; waits up to 60 s for the box to show.
//
//   message_box_text CAPTION    prints "text: " and the text in UTF-8 on standard error; status
//                               0, or 1 when no such box showed
#include <windows.h>

#include <string>

namespace {

std::string utf8(const std::wstring& text) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length,
                      nullptr, nullptr);
  return out;
}

BOOL CALLBACK add_static_text(HWND child, LPARAM found) {
  wchar_t kind[16] = {};
  GetClassNameW(child, kind, 16);
  if (lstrcmpiW(kind, L"Static") != 0) return TRUE;
  const int length = GetWindowTextLengthW(child);
  if (length <= 0) return TRUE;
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(child, text.data(), length + 1)));
  auto& all = *reinterpret_cast<std::wstring*>(found);
  if (!all.empty()) all += L'\n';
  all += text;
  return TRUE;
}

void say(const std::string& line) {
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written,
            nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    say("usage: message_box_text CAPTION\n");
    return 2;
  }
  const std::string caption = argv[1];
  const std::wstring wide_caption(caption.begin(), caption.end());  // a plain ASCII caption
  for (int waited_ms = 0; waited_ms < 60000; waited_ms += 50) {
    if (HWND box = FindWindowW(L"#32770", wide_caption.c_str())) {
      std::wstring text;
      EnumChildWindows(box, add_static_text, reinterpret_cast<LPARAM>(&text));
      if (!text.empty()) {
        say("text: " + utf8(text) + "\n");
        return 0;
      }
    }
    Sleep(50);
  }
  say("no message box with the caption \"" + caption + "\"\n");
  return 1;
}
