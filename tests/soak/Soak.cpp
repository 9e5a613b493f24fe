#include "soak/Soak.h"

#include <malloc.h>

#include <cstdlib>
#include <iostream>

#include <mutex>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <streambuf>

#include "ScriptRunner.h"
#include "device/Device.h"
#include "kernel/Device.h"
#include "kernel/Process.h"
#include "kernel/Text.h"
#include "support/TestDevice.h"
#include "user/WindowLevers.h"

namespace ppc::soak {

namespace {

// Hashes what the trace writes (FNV-1a over its JSON lines) and keeps nothing.
class HashingBuffer : public std::streambuf {
 public:
  std::uint64_t hash() const { return hash_; }
  std::uint64_t lines() const { return lines_; }

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) add(static_cast<char>(c));
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    for (std::streamsize i = 0; i < n; ++i) add(s[i]);
    return n;
  }

 private:
  void add(char c) {
    hash_ = (hash_ ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    if (c == '\n') ++lines_;
  }
  std::uint64_t hash_ = 14695981039346656037ull;
  std::uint64_t lines_ = 0;
};

struct Tap {
  const char* command;
  const char* what;
};

// Places on the Today item (portrait, below the 26-pixel navigation bar) and the status icons,
// for each of the item's two pages. The Applications page's last shortcut (the soft reset) is
// left out: a reset would start the count again.
constexpr Tap kMainTaps[] = {
    {"tap 58 36", "the Main tab"},          {"tap 36 56", "the battery bar"},
    {"tap 36 76", "the memory bar"},        {"tap 68 64", "the alarm bell"},
    {"tap 98 64", "the phone state"},       {"tap 128 64", "the divert state"},
    {"tap 220 56", "the operator"},         {"tap 220 76", "the phone profile"},
    {"tap 9 36", "the item's menu icon"},   {"tap icon 0x3105", "the battery icon"},
    {"tap icon 0x3106", "the memory icon"},
};
constexpr Tap kApplicationTaps[] = {
    {"tap 138 36", "the Applications tab"},      {"tap 18 62", "the business card shortcut"},
    {"tap 52 62", "the File Explorer shortcut"}, {"tap 88 62", "the Calculator shortcut"},
    {"tap 116 62", "the fourth shortcut"},       {"tap 155 62", "the Backlight shortcut"},
    {"tap icon 0x3105", "the battery icon"},     {"tap icon 0x3106", "the memory icon"},
};

constexpr const char* kOperators[] = {"Mobra", "Vodafone", "T-Mobile", "O2", "E-Plus"};
constexpr const char* kConditions[] = {"all", "busy", "noanswer", "unreachable"};

class Hand {
 public:
  Hand(kernel::Device& device, const SoakOptions& options, SoakResult& result)
      : device_(device),
        context_(device, ".", log_),
        random_(options.seed),
        options_(options),
        result_(result) {}

  bool boot() {
    const std::string failure = handset::run_command(context_, {"boot"});
    if (!failure.empty()) return stop("boot: " + failure);
    if (!step("wait 2m")) return false;
    for (const auto& w : user::top_level_windows(device_))
      if (w.visible) resting_.insert(w.handle);
    return true;
  }

  // Acts until `until_ms` of virtual time since the boot's end.
  bool act_until(std::uint64_t until_ms) {
    while (result_.stopped.empty() && device_.clock().now_ms() < start_ms_ + until_ms) {
      if (!step("wait " + std::to_string(pick(20, options_.longest_pause_s)) + "s")) return false;
      act();
    }
    return result_.stopped.empty();
  }

  // Puts the device back at rest and counts what it holds.
  Census census() {
    rest();
    step("wait 1m");
    device_.trace().clear();
    Census c;
    std::vector<DWORD> running;
    for (const auto& p : device_.processes()) {
      if (p.ended)
        ++c.ended_processes;
      else
        running.push_back(p.id);
    }
    c.processes = running.size();
    {
      std::lock_guard lock(device_.kernel_lock());
      for (DWORD id : running)
        if (auto process = device_.find_process(id)) c.handles += process->handle_count();
    }
    const std::string tree = user::describe_windows(device_);
    for (char ch : tree) c.windows += ch == '\n';
    const struct mallinfo2 heap = mallinfo2();
    c.heap_bytes = heap.uordblks + heap.hblkhd;
    return c;
  }

  void start_clock() { start_ms_ = device_.clock().now_ms(); }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool chance(int percent) { return pick(1, 100) <= percent; }

  bool stop(const std::string& why) {
    if (result_.stopped.empty()) result_.stopped = why;
    return false;
  }

  // A command that must hold; a failure is noted (the first 40) and the run goes on.
  bool step(const std::string& line) {
    const std::string failure = handset::run_command_line(context_, line);
    if (verbose_) {
      HWND front = user::foreground_window(device_);
      const auto info = user::window_info(device_, front);
      std::cerr << device_.clock().now_ms() / 1000 << " s: " << line
                << (failure.empty() ? "" : " -> " + failure)
                << " [front: " << (info ? kernel::to_utf8(info->class_name) : std::string("none"))
                << "]\n";
    }
    // Every event is in the hash already; the trace itself is emptied so a week stays small.
    device_.trace().clear();
    if (failure.empty()) return true;
    if (failure.find("the device stopped") != std::string::npos) return stop(line + ": " + failure);
    if (result_.failures.size() < 40) result_.failures.push_back(line + ": " + failure);
    return false;
  }

  void act() {
    ++result_.actions;
    const int roll = pick(1, 100);
    if (roll <= 30) return tap();
    if (roll <= 45)
      return step("set battery " + std::to_string(pick(0, 100)) +
                  (chance(30) ? " ac" : " battery")),
             void();
    if (roll <= 52) return step(std::string("set operator ") + kOperators[pick(0, 4)]), void();
    if (roll <= 60)
      return step(std::string("network forwarding ") + kConditions[pick(0, 3)] +
                  (chance(40) ? " off" : " +4917012345" + std::to_string(pick(10, 99)))),
             void();
    if (roll <= 64)
      return step("set memory total 30408704 free " + std::to_string(pick(1, 28) * 1048576)),
             void();
    if (roll <= 67) {
      radio_on_ = !radio_on_;
      step(radio_on_ ? "set radio on" : "set radio off");
      return;
    }
    if (roll <= 70) {
      upright_ = !upright_;
      step(upright_ ? "rotate 0" : "rotate 90");
      return;
    }
    if (!radio_on_) return;
    if (roll <= 88) return incoming_call();
    return outgoing_call();
  }

  void tap() {
    ++result_.taps;
    if (!upright_) {  // the item's places are for the portrait screen
      upright_ = true;
      step("rotate 0");
    }
    const bool main = !applications_page_;
    const Tap& t =
        main ? kMainTaps[pick(0, static_cast<int>(std::size(kMainTaps)) - 1)]
             : kApplicationTaps[pick(0, static_cast<int>(std::size(kApplicationTaps)) - 1)];
    const std::string command = t.command;
    // The status icons are there only while their options are on.
    if (command.rfind("tap icon ", 0) == 0 &&
        !handset::run_command_line(context_, "expect icon " + command.substr(9) + " present")
             .empty())
      return;
    step(command);
    if (main && chance(25)) {  // now and then over to the other page
      step("tap 138 36");
      applications_page_ = true;
    } else if (!main && chance(25)) {
      step("tap 58 36");
      applications_page_ = false;
    }
    step("wait " + std::to_string(pick(1, 8)) + "s");
    close_opened(t.what);
  }

  void incoming_call() {
    ++result_.calls;
    if (!step("call incoming +49301234" + std::to_string(pick(100, 999)))) return;
    step("wait " + std::to_string(pick(3, 25)) + "s");
    const int how = pick(1, 10);
    if (how <= 5) {
      step("call answer");
      step("wait " + std::to_string(pick(5, 300)) + "s");
      step(chance(50) ? "call end far" : "call end user");
    } else if (how <= 8) {
      step("call reject");
    } else {
      step("call end far");  // the caller gives up
    }
    step("wait 5s");
    step("expect call idle");
    close_opened("the call");
  }

  void outgoing_call() {
    ++result_.calls;
    if (!step("call outgoing 0301234" + std::to_string(pick(100, 999)))) return;
    step("wait " + std::to_string(pick(2, 10)) + "s");
    const int how = pick(1, 10);
    if (how <= 6) {
      step("call answer");
      step("wait " + std::to_string(pick(5, 300)) + "s");
      step(chance(50) ? "call end far" : "call end user");
    } else if (how <= 8) {
      step("call reject");
    } else {
      step("call end user");
    }
    step("wait 5s");
    step("expect call idle");
    close_opened("the call");
  }

  // Closes the windows a tap opened, as a task manager would, until only the resting ones are
  // shown again.
  void close_opened(const char* after) {
    for (int round = 0; round < 4; ++round) {
      bool closed = false;
      // The phone program stays resident: its dialer is put away by closing its main window.
      const HWND phone = user::find_window(device_, u"MSCprog");
      const auto phone_info = user::window_info(device_, phone);
      for (const auto& w : user::top_level_windows(device_)) {
        if (!w.visible || resting_.count(w.handle)) continue;
        if (++result_.windows_closed <= 40)
          result_.closed_windows.push_back(
              kernel::to_utf8(w.class_name) + " \"" + kernel::to_utf8(w.title) + "\" of process " +
              std::to_string(w.process_id) + " at " + std::to_string(w.rect.left) + "," +
              std::to_string(w.rect.top) + " " + std::to_string(w.rect.right - w.rect.left) + "x" +
              std::to_string(w.rect.bottom - w.rect.top) + " after " + after);
        closed = true;
        if (w.class_name == u"#32768") {  // a pop-up menu goes with a tap beside it
          step("tap 120 250");
          break;
        }
        // A dialog in front is left as its user leaves it: with its title-bar OK when it shows
        // one (a full-screen dialog need not answer WM_CLOSE).
        if (w.handle == user::foreground_window(device_) &&
            handset::run_command_line(context_, "ok").empty()) {
          device_.trace().clear();
          break;
        }
        const bool dialer = phone_info && w.process_id == phone_info->process_id;
        user::post_close(device_, dialer ? phone : w.handle);
      }
      if (!closed) return;
      step("wait 3s");
    }
    if (result_.failures.size() < 40)
      result_.failures.push_back(std::string("windows stayed open after ") + after);
  }

  void rest() {
    if (!radio_on_) {
      radio_on_ = true;
      step("set radio on");
    }
    if (!upright_) {
      upright_ = true;
      step("rotate 0");
    }
    close_opened("the rest");
  }

  kernel::Device& device_;
  std::ostringstream log_;
  handset::ScriptContext context_;
  std::mt19937_64 random_;
  SoakOptions options_;
  SoakResult& result_;
  std::set<HWND> resting_;
  std::uint64_t start_ms_ = 0;
  bool radio_on_ = true;
  bool upright_ = true;
  bool applications_page_ = false;
  // PPC_SOAK_LOG=1 writes every step and the foreground window to stderr.
  const bool verbose_ = std::getenv("PPC_SOAK_LOG") != nullptr;
};

}  // namespace

SoakResult run_soak(const SoakOptions& options) {
  SoakResult result;
  test::TempDir folder;
  kernel::DeviceOptions device_options;
  device_options.image = folder.path() / "device";
  device_options.seed = options.seed;
  device_options.mode = kernel::SchedulerMode::Serial;  // one order of events per seed
  device_options.module_dir = PPC_MODULE_DIR;
  std::string error;
  auto device = device::open_device(device_options, error);
  if (!device) {
    result.stopped = "cannot open the device: " + error;
    return result;
  }
  HashingBuffer hashing;
  std::ostream trace(&hashing);
  device->trace().set_sink(&trace);
  {
    Hand hand(*device, options, result);
    if (hand.boot()) {
      hand.start_clock();
      if (hand.act_until(options.warmup_ms)) {
        result.warm = hand.census();
        if (hand.act_until(options.duration_ms)) result.end = hand.census();
      }
    }
  }
  device->shutdown();
  device->trace().set_sink(nullptr);
  result.trace_hash = hashing.hash();
  result.trace_events = hashing.lines();
  return result;
}

}  // namespace ppc::soak
