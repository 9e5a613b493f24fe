/*
 * Shows and changes the handset's call forwarding through TAPI. run_phone_settings makes a hidden
 * frame, which a second start uses to find the page, then the page itself, and runs a message
 * loop. The page opens a TAPI session when it is initialised and fills its boxes from the line's
 * address status. OK builds a forward list from the boxes, sends it and pumps messages until
 * callback records the reply. The Session on run_phone_settings's stack is shared by the page, the
 * callback and the wait loop, so it must outlive them.
 */
#include "apps/PhoneSettings.h"

#include <cstring>
#include <vector>

#include "apps/AppSupport.h"
#include "apps/PhoneProgram.h"
#include "controls/DialogWindow.h"
#include "kernel/Text.h"
#include "ppc/controls.h"
#include "ppc/dialogbox.h"
#include "ppc/dialogs.h"
#include "ppc/edit.h"
#include "ppc/shell.h"
#include "ppc/tapi.h"

namespace ppc::apps {

namespace {

constexpr DWORD kApiVersion = 0x00020000;
constexpr DWORD kReplyTimeoutMs = 30000;
constexpr int kNumberLength = 40;

// Ties one conditional row's check box and number box to its TAPI forwarding mode. Reading,
// sending and layout all walk kRows, so a new condition needs only a new row and its control ids.
struct Row {
  int check;
  int number;
  DWORD mode;
  const char16_t* label;
};
// The conditional rows, top to bottom.
constexpr Row kRows[] = {
    {kForwardUnreachableCheck, kForwardUnreachableNumber, LINEFORWARDMODE_BUSYNA, u"Unavailable:"},
    {kForwardBusyCheck, kForwardBusyNumber, LINEFORWARDMODE_BUSY, u"Busy:"},
    {kForwardNoAnswerCheck, kForwardNoAnswerNumber, LINEFORWARDMODE_NOANSW, u"No answer:"},
};

// The page's telephony session, kept for the page's life on its thread.
struct Session {
  HLINEAPP app = 0;
  HLINE line = 0;
  // Id of the lineForward request being waited for, or 0 when there is none. Request ids are
  // positive, so 0 matches no reply.
  LONG awaited = 0;
  bool replied = false;
  LONG result = 0;
  // Set while OK is being handled. The wait dispatches messages, so taps on OK or Cancel can
  // arrive in the middle of it and are ignored.
  bool sending = false;
};

// Accepts only the reply to the awaited request: param1 is the request id and param2 its result, 0
// for success or a negative error. It is delivered through TAPI's hidden window, and so runs while
// this thread dispatches messages.
void callback(DWORD, DWORD message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2,
              DWORD_PTR) {
  auto* session = reinterpret_cast<Session*>(instance);
  if (message != LINE_REPLY || !session || static_cast<LONG>(param1) != session->awaited) return;
  session->replied = true;
  session->result = static_cast<LONG>(static_cast<DWORD>(param2));
}

// Asks twice: the first call, with only the fixed structure, learns the needed size, and the
// second fills a buffer of that size. An empty result means failure, a size above 64 KB or no
// usable name.
std::u16string device_name(HLINEAPP app, DWORD device, DWORD version) {
  std::vector<BYTE> bytes(sizeof(LINEDEVCAPS));
  auto* caps = reinterpret_cast<LINEDEVCAPS*>(bytes.data());
  caps->dwTotalSize = static_cast<DWORD>(bytes.size());
  if (lineGetDevCaps(app, device, version, 0, caps) != 0 || caps->dwNeededSize > 65536) return {};
  bytes.assign(caps->dwNeededSize, 0);
  // assign may have moved the buffer, so the pointer is taken again, and the zeroed structure
  // needs its total size set anew.
  caps = reinterpret_cast<LINEDEVCAPS*>(bytes.data());
  caps->dwTotalSize = static_cast<DWORD>(bytes.size());
  if (lineGetDevCaps(app, device, version, 0, caps) != 0) return {};
  const DWORD offset = caps->dwLineNameOffset, size = caps->dwLineNameSize;
  // Testing offset first keeps the subtraction from wrapping, which a plain offset + size could
  // do.
  if (size < 2 || offset > caps->dwUsedSize || size > caps->dwUsedSize - offset) return {};
  // Sizes are in bytes and may count the terminator: "Cellular Line" with its null is 28 bytes, so
  // 14 units, and the loop below trims it to 13.
  std::u16string name(size / 2, u'\0');
  std::memcpy(name.data(), bytes.data() + offset, size);
  while (!name.empty() && name.back() == 0) name.pop_back();
  return name;
}

// Opens the first device named "Cellular Line" that accepts the API version. There is no return
// value: a failure leaves session.line at 0, which is what callers test.
void open_session(Session& session) {
  LINEINITIALIZEEXPARAMS params{};
  params.dwTotalSize = sizeof params;
  params.dwOptions = LINEINITIALIZEEXOPTION_USEHIDDENWINDOW;
  DWORD devices = 0, version = kApiVersion;
  if (lineInitializeEx(&session.app, nullptr, callback, u"Phone settings", &devices, &version,
                       &params) != 0)
    return;
  for (DWORD device = 0; device < devices && !session.line; ++device) {
    DWORD negotiated = 0;
    if (lineNegotiateAPIVersion(session.app, device, kApiVersion, kApiVersion, &negotiated,
                                nullptr) != 0)
      continue;
    if (device_name(session.app, device, negotiated) != u"Cellular Line") continue;
    lineOpen(session.app, device, &session.line, negotiated, 0,
             reinterpret_cast<DWORD_PTR>(&session), LINECALLPRIVILEGE_OWNER,
             LINEMEDIAMODE_INTERACTIVEVOICE, nullptr);
  }
}

// The line is closed before the application handle it belongs to. Resetting the struct makes a
// repeated call harmless, but also clears sending.
void close_session(Session& session) {
  if (session.line) lineClose(session.line);
  if (session.app) lineShutdown(session.app);
  session = Session{};
}

// Ticks the boxes and fills the numbers the network reports.
void show_forwarding(HWND page, Session& session) {
  if (!session.line) return;
  LINEADDRESSSTATUS fixed{};
  fixed.dwTotalSize = sizeof fixed;
  if (lineGetAddressStatus(session.line, 0, &fixed) != 0 || fixed.dwNeededSize > 65536) return;
  // Never smaller than the fixed structure, even if a smaller needed size is reported.
  std::vector<BYTE> bytes(fixed.dwNeededSize < sizeof fixed ? sizeof fixed : fixed.dwNeededSize);
  auto* status = reinterpret_cast<LINEADDRESSSTATUS*>(bytes.data());
  status->dwTotalSize = static_cast<DWORD>(bytes.size());
  if (lineGetAddressStatus(session.line, 0, status) != 0) return;
  // The smaller of used and total size, so that the checks below stay inside the buffer.
  const DWORD used =
      status->dwUsedSize < status->dwTotalSize ? status->dwUsedSize : status->dwTotalSize;
  for (DWORD i = 0; i < status->dwForwardNumEntries; ++i) {
    const DWORD at = status->dwForwardOffset + i * sizeof(LINEFORWARD);
    // An entry that does not fit ends the walk, since later ones lie further on. A bad or missing
    // number, below, skips just its own entry.
    if (at > used || sizeof(LINEFORWARD) > used - at) break;
    LINEFORWARD entry;
    std::memcpy(&entry, bytes.data() + at, sizeof entry);
    const DWORD offset = entry.dwDestAddressOffset, size = entry.dwDestAddressSize;
    if (size < 2 || offset > used || size > used - offset) continue;
    std::u16string number(size / 2, u'\0');
    std::memcpy(number.data(), bytes.data() + offset, size);
    while (!number.empty() && number.back() == 0) number.pop_back();
    // Control ids are nonzero, so check staying 0 means the page has no row for this mode. Modes
    // are compared for equality, so an entry combining several modes matches only a row with that
    // same combination.
    int check = 0, box = 0;
    if (entry.dwForwardMode == LINEFORWARDMODE_UNCOND) {
      check = kForwardAllCheck;
      box = kForwardAllNumber;
    }
    for (const Row& row : kRows)
      if (entry.dwForwardMode == row.mode) {
        check = row.check;
        box = row.number;
      }
    if (!check) continue;
    CheckDlgButton(page, check, BST_CHECKED);
    SetDlgItemTextW(page, box, number.c_str());
  }
}

std::u16string text_of(HWND page, int id) {
  // Room for kNumberLength characters and the terminator, matching the limit create_controls sets
  // on the boxes.
  char16_t text[kNumberLength + 1] = {};
  GetDlgItemTextW(page, id, text, kNumberLength + 1);
  return text;
}

// The forward list of what the page shows: unconditional alone when ticked, else each ticked
// condition with a number. Empty: cancel all forwarding.
std::vector<BYTE> forward_list(HWND page) {
  std::vector<std::pair<DWORD, std::u16string>> entries;
  if (IsDlgButtonChecked(page, kForwardAllCheck) == BST_CHECKED) {
    const auto number = text_of(page, kForwardAllNumber);
    // A ticked box without a number is left out. With the unconditional box ticked the conditional
    // rows are not read, so an empty number there yields an empty list.
    if (!number.empty()) entries.push_back({LINEFORWARDMODE_UNCOND, number});
  } else {
    for (const Row& row : kRows) {
      if (IsDlgButtonChecked(page, row.check) != BST_CHECKED) continue;
      const auto number = text_of(page, row.number);
      if (!number.empty()) entries.push_back({row.mode, number});
    }
  }
  if (entries.empty()) return {};
  // The block is the two DWORD counts, the LINEFORWARD array, then the strings. For "123" and
  // "4567" the strings take 8 and 10 bytes with their terminators: they start at header and header
  // + 8, and total is header + 18.
  const DWORD header = 2 * sizeof(DWORD) + static_cast<DWORD>(entries.size() * sizeof(LINEFORWARD));
  DWORD total = header;
  for (const auto& e : entries) total += static_cast<DWORD>((e.second.size() + 1) * 2);
  std::vector<BYTE> bytes(total, 0);
  auto* list = reinterpret_cast<LINEFORWARDLIST*>(bytes.data());
  list->dwTotalSize = total;
  list->dwNumEntries = static_cast<DWORD>(entries.size());
  DWORD at = header;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    LINEFORWARD f{};
    f.dwForwardMode = entries[i].first;
    f.dwDestAddressSize = static_cast<DWORD>((entries[i].second.size() + 1) * 2);
    f.dwDestAddressOffset = at;
    std::memcpy(bytes.data() + 2 * sizeof(DWORD) + i * sizeof f, &f, sizeof f);
    std::memcpy(bytes.data() + at, entries[i].second.c_str(), f.dwDestAddressSize);
    at += f.dwDestAddressSize;
  }
  return bytes;
}

// Sends the page's forwarding and waits, dispatching messages, for the network's answer.
bool send_forwarding(HWND page, Session& session) {
  // The line may not have opened when the page came up: try once more.
  if (!session.line) {
    close_session(session);
    open_session(session);
    // close_session has just cleared the flag on_ok set, so it is raised again before the wait
    // dispatches any messages.
    session.sending = true;
  }
  if (!session.line) return false;
  const auto list = forward_list(page);
  // A null list cancels all forwarding. A negative result is an immediate error; otherwise it is
  // the id under which the reply will come.
  const LONG request =
      lineForward(session.line, 0, 0,
                  list.empty() ? nullptr : reinterpret_cast<const LINEFORWARDLIST*>(list.data()),
                  20, nullptr, nullptr);
  if (request < 0) return false;
  // Set before any message is dispatched, or callback would discard the reply as not awaited.
  session.awaited = request;
  session.replied = false;
  const DWORD start = GetTickCount();
  while (!session.replied) {
    MSG msg;
    while (!session.replied && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    const DWORD waited = GetTickCount() - start;
    if (session.replied || waited >= kReplyTimeoutMs) break;
    // Sleeps until input arrives or the rest of the time runs out: after 12000 ms, at most 18000
    // more. The limit therefore covers the whole wait, however many messages come in.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, kReplyTimeoutMs - waited, QS_ALLINPUT);
  }
  // A reply that arrives after the timeout no longer matches and is ignored.
  session.awaited = 0;
  return session.replied && session.result == 0;
}

HWND control(HWND page, const char16_t* cls, const char16_t* text, DWORD style, int x, int y, int w,
             int h, int id) {
  return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, page,
                         reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr,
                         nullptr);
}

void create_controls(HWND page) {
  RECT client{};
  GetClientRect(page, &client);
  // Both kinds of number box end 8 pixels from the right edge: at width 240, 56 + 176 and 108 +
  // 124 both give 232. The conditional rows fall at y 88, 114 and 140.
  const int width = client.right - client.left;
  control(page, WC_BUTTON, u"Forward all incoming phone calls",
          static_cast<DWORD>(BS_AUTOCHECKBOX) | WS_TABSTOP, 8, 8, width - 16, 20, kForwardAllCheck);
  control(page, WC_STATIC, u"To:", SS_LEFT, 24, 34, 30, 20, -1);
  control(page, kNumberBoxClass, u"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 56, 32, width - 64,
          20, kForwardAllNumber);
  control(page, WC_STATIC, u"Forward phone calls only if:", SS_LEFT, 8, 64, width - 16, 20, -1);
  int y = 88;
  for (const Row& row : kRows) {
    control(page, WC_BUTTON, row.label, static_cast<DWORD>(BS_AUTOCHECKBOX) | WS_TABSTOP, 8, y, 96,
            20, row.check);
    control(page, kNumberBoxClass, u"", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 108, y,
            width - 116, 20, row.number);
    y += 26;
  }
  for (int id :
       {kForwardAllNumber, kForwardUnreachableNumber, kForwardBusyNumber, kForwardNoAnswerNumber})
    SendDlgItemMessageW(page, id, EM_LIMITTEXT, kNumberLength, 0);
}

void on_ok(HWND page, Session& session) {
  if (session.sending) return;
  session.sending = true;
  // Read before the wait, during which the user can still edit the page. It needs a number as well
  // as the tick, the same rule forward_list applies.
  const bool unconditional = IsDlgButtonChecked(page, kForwardAllCheck) == BST_CHECKED &&
                             !text_of(page, kForwardAllNumber).empty();
  const bool done = send_forwarding(page, session);
  trace("app.ctlpnl.forwarding", {{"result", done ? "changed" : "failed"}});
  if (!done) {
    MessageBoxW(page, u"The network did not change call forwarding. Try again later.", u"Phone",
                MB_OK | MB_ICONEXCLAMATION);
    // Cleared only after the message box closes, so that OK can be tried again.
    session.sending = false;
    return;
  }
  // No phone window means nobody to tell, and the page still closes. The value 2 is also sent when
  // just conditional forwarding was set.
  if (HWND phone = FindWindowW(kPhoneWindowClass, nullptr))
    SendMessageW(phone, kPhoneForwardingChanged, unconditional ? 1 : 2, 0);
  controls::destroy_dialog(page);
}

INT_PTR page_procedure(HWND page, UINT message, WPARAM wparam, LPARAM lparam) {
  // Null until WM_INITDIALOG stores the pointer from init_param, which is why that case sets
  // session again from lparam.
  auto* session = reinterpret_cast<Session*>(GetWindowLongW(page, DWL_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongW(page, DWL_USER, lparam);
      session = reinterpret_cast<Session*>(lparam);
      // The controls must exist before show_forwarding can tick and fill them.
      create_controls(page);
      open_session(*session);
      show_forwarding(page, *session);
      SHDoneButton(page, SHDB_SHOW);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK)
        on_ok(page, *session);
      else if (LOWORD(wparam) == IDCANCEL && !session->sending)
        controls::destroy_dialog(page);
      return TRUE;
    case WM_DESTROY: PostQuitMessage(0); return TRUE;
    default: return FALSE;
  }
}

LRESULT frame_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, message, wparam, lparam);
}

bool register_classes() {
  WNDCLASSW frame{};
  frame.lpfnWndProc = frame_procedure;
  frame.lpszClassName = kPhoneSettingsClass;
  if (!RegisterClassW(&frame) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  WNDCLASSW number{};
  // The number box is a copy of the standard edit class under another name, so it keeps the edit
  // control's procedure and messages. A class that is already registered counts as success.
  if (!GetClassInfoW(nullptr, WC_EDIT, &number)) return false;
  number.lpszClassName = kNumberBoxClass;
  number.hInstance = nullptr;
  return RegisterClassW(&number) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

DWORD run_phone_settings() {
  SingleInstance instance(u"PpcProgram:CPL_Phone");
  if (instance.another_runs()) {
    if (HWND frame = wait_for_window(kPhoneSettingsClass, nullptr)) {
      // Null while the first instance is still creating its page; this start then simply ends.
      if (HWND page = reinterpret_cast<HWND>(GetWindowLongW(frame, GWL_USERDATA)))
        bring_to_front(page);
    }
    return 0;
  }
  if (!register_classes()) return 1;
  HWND frame = CreateWindowExW(0, kPhoneSettingsClass, u"Phone", WS_POPUP, 0, 0, 0, 0, nullptr,
                               nullptr, nullptr, nullptr);
  if (!frame) return 1;
  Session session;
  controls::DialogSpec spec;
  spec.title = u"Phone";
  spec.style = WS_POPUP | WS_VISIBLE;
  spec.procedure = page_procedure;
  spec.init_param = reinterpret_cast<LPARAM>(&session);
  HWND page = controls::create_dialog_window(spec);
  if (!page) {
    // WM_INITDIALOG may already have opened the session before creation failed.
    close_session(session);
    DestroyWindow(frame);
    return 1;
  }
  SetWindowLongW(frame, GWL_USERDATA, reinterpret_cast<LONG_PTR>(page));
  SetForegroundWindow(page);
  const DWORD code = run_message_loop();
  close_session(session);
  DestroyWindow(frame);
  return code;
}

}  // namespace ppc::apps
