// The media player: the shell's program for .wav files. It plays (records) the file named by its
// command line, quoted or not, and gives up on a missing file or one that is no wave.
#include <gtest/gtest.h>

#include "AppsTestSupport.h"
#include "apps/PlayerLevers.h"
#include "fs/FileSystemLevers.h"
#include "kernel/Text.h"
#include "ppc/registry.h"
#include "ppc/shellexecute.h"
#include "ppc/windowstyles.h"

using ppc::test::AppsTest;

namespace {

// Has the media player open wave files and reads back what it recorded in the device's trace. The
// table test starts the player directly and matches exit code, file and reason; the others check
// the recorded duration, the registry entries that tie .wav to the player, and the whole way
// through ShellExecuteEx. Records pile up in the trace, so a test that counts them must start from
// an empty one.
struct PlayerCase {
  std::u16string command_line;
  DWORD exit_code;
  std::u16string file;  // as recorded
  bool played;
  std::string reason;
};

}  // namespace

TEST_F(AppsTest, ThePlayerRecordsTheFileItPlaysOrWhyItCannot) {
  // This file exists but holds no wave data, which keeps its failure apart from that of the
  // missing Gone.wav.
  ASSERT_EQ(ppc::fs::put_file(*device, u"\\Temp\\notes.wav", "plain text, no RIFF header"),
            ERROR_SUCCESS);
  // Quotes and outer blanks are stripped, but a blank inside the name stays. The path is recorded
  // in the letter case of the command line.
  const PlayerCase cases[] = {
      {u"\"\\Windows\\Rings\\Ring1.wav\"", 0, u"\\Windows\\Rings\\Ring1.wav", true, ""},
      {u"  \\windows\\rings\\CHIMES.WAV ", 0, u"\\windows\\rings\\CHIMES.WAV", true, ""},
      {u"\"\\Windows\\Windows Default .wav\"", 0, u"\\Windows\\Windows Default .wav", true, ""},
      {u"\"\\Windows\\Rings\\Gone.wav\"", 1, u"\\Windows\\Rings\\Gone.wav", false,
       "cannot open the file"},
      {u"\\Temp\\notes.wav", 1, u"\\Temp\\notes.wav", false, "not a wave file"},
      {u"", 1, u"", false, "no file named"},
  };
  for (const PlayerCase& c : cases) {
    const std::string label = ppc::kernel::to_utf8(c.command_line);
    device->trace().clear();
    const DWORD pid = start(ppc::apps::kMediaPlayerProgram, c.command_line);
    EXPECT_EQ(wait_for_exit(pid), c.exit_code) << label;
    const auto sounds = ppc::apps::played_sounds(*device);
    // A failed attempt leaves exactly one record too, with its reason; it just does not count as
    // played.
    ASSERT_EQ(sounds.size(), 1u) << label;
    EXPECT_EQ(sounds[0].file, c.file) << label;
    EXPECT_EQ(sounds[0].played, c.played) << label;
    EXPECT_EQ(sounds[0].reason, c.reason) << label;
    EXPECT_EQ(ppc::apps::was_played(*device, c.file), c.played && !c.file.empty()) << label;
  }
}

TEST_F(AppsTest, APlayedWaveFileRecordsHowLongItSounds) {
  // The default ringtones are 800 samples at 8000 per second.
  const DWORD pid = start(ppc::apps::kMediaPlayerProgram, u"\\Windows\\Rings\\Ring2.wav");
  EXPECT_EQ(wait_for_exit(pid), 0u);
  const auto events = device->trace().events_of(ppc::apps::kSoundPlayEvent);
  ASSERT_EQ(events.size(), 1u);
  // 800 samples / 8000 per second = 0.1 s, so 100 ms.
  EXPECT_EQ(events[0].field("duration_ms"), "100");
  // The lever compares device paths without regard to case, and only files that played count.
  EXPECT_TRUE(ppc::apps::was_played(*device, u"\\WINDOWS\\rings\\ring2.wav"));
  EXPECT_FALSE(ppc::apps::was_played(*device, u"\\Windows\\Rings\\Ring1.wav"));
}

TEST_F(AppsTest, TheDefaultImageOpensWaveFilesWithThePlayer) {
  std::u16string type, command;
  ppc::test::run_in_process(*device, [&] {
    // On any failure `out` stays empty, so a missing key or a value of another kind shows up in
    // the comparisons below.
    auto read_default = [](const char16_t* path, std::u16string& out) {
      HKEY key = nullptr;
      if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path, 0, 0, &key) != ERROR_SUCCESS) return;
      WCHAR buffer[260] = {};
      // The size is counted in bytes, not characters.
      DWORD size = sizeof buffer, kind = 0;
      // The empty value name reads the key's default value.
      if (RegQueryValueExW(key, u"", nullptr, &kind, reinterpret_cast<BYTE*>(buffer), &size) ==
              ERROR_SUCCESS &&
          kind == REG_SZ)
        out = buffer;
      RegCloseKey(key);
    };
    read_default(u".wav", type);
    read_default(u"wavfile\\Shell\\Open\\Command", command);
    return DWORD{0};
  });
  EXPECT_EQ(type, u"wavfile");
  // The quotes around %1 keep a path with blanks together as one file name.
  EXPECT_EQ(command, u"\\Windows\\wmplayer.exe \"%1\"");
  EXPECT_TRUE(device->programs().resolve(ppc::apps::kMediaPlayerProgram));
}

TEST_F(AppsTest, OpeningAWaveFileThroughTheShellPlaysIt) {
  BOOL opened = FALSE;
  ppc::test::run_in_process(*device, [&] {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.lpVerb = u"open";
    info.lpFile = u"\\Windows\\Rings\\Old Phone.wav";
    info.lpDirectory = u"\\";
    info.nShow = SW_SHOWNORMAL;
    opened = ShellExecuteEx(&info);
    return DWORD{0};
  });
  EXPECT_TRUE(opened);
  // Success above only says that the shell opened the file. There is no process id to wait on
  // here, so the device runs for a fixed second to let the player start and record.
  device->run_for(1'000);
  EXPECT_TRUE(ppc::apps::was_played(*device, u"\\Windows\\Rings\\Old Phone.wav"));
}
