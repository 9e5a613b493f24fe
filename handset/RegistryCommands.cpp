// Scenario commands on the device's registry.
#include "RegistryText.h"
#include "ScriptRunner.h"
#include "kernel/Text.h"

namespace handset {

namespace {

namespace reg = ppc::registry;

// Either a key or the reason there is none. The key may be used only while error is empty;
// otherwise it is just a default value.
struct Target {
  KeyPath key{};
  std::string error;
};

Target key_path(const std::string& text) {
  auto path = parse_key_path(text);
  if (!path) return {{}, "not a registry key: \"" + text + "\" (start with HKCU, HKLM or HKCR)"};
  return {*path, ""};
}

}  // namespace

void add_registry_commands(CommandTable& table) {
  // The key is token 2, the value name token 3, the type token 4, and the data starts at token 5.
  // Nothing is written until both the data and the key have been accepted.
  table.add({"reg set", "reg set KEY VALUE TYPE DATA...",
             [](ScriptContext& context, const ScriptLine& line) -> std::string {
               if (line.tokens.size() < 5) return "usage: reg set KEY VALUE TYPE DATA";
               DWORD type = 0;
               std::vector<std::uint8_t> bytes;
               // The size check above makes this range valid: with exactly five tokens it is
               // empty.
               std::vector<std::string> data(line.tokens.begin() + 5, line.tokens.end());
               // multi_sz alone may come without data, because a list of no strings is a proper
               // value.
               if (line.tokens[4] != "multi_sz" && data.empty())
                 return "usage: reg set KEY VALUE TYPE DATA";
               if (auto error = encode_value(line.tokens[4], data, type, bytes); !error.empty())
                 return error;
               Target target = key_path(line.tokens[2]);
               if (!target.error.empty()) return target.error;
               auto status = reg::set_value(context.device(), target.key,
                                            value_name(line.tokens[3]), type, bytes);
               return status.ok() ? "" : "cannot set the value: " + status.message();
             }});
  table.add(
      {"reg delete", "reg delete KEY [VALUE]",
       [](ScriptContext& context, const ScriptLine& line) -> std::string {
         if (line.tokens.size() < 3 || line.tokens.size() > 4)
           return "usage: reg delete KEY [VALUE]";
         // Three tokens delete a whole key, four delete one value in it.
         if (line.tokens.size() == 3) {
           auto path = parse_key_path(line.tokens[2]);
           if (!path) return "not a registry key: \"" + line.tokens[2] + "\"";
           // A bare root such as HKCU parses to an empty path, and it has to be stopped here,
           // before delete_key sees it.
           if (path->path.empty()) return "a root key cannot be deleted";
           auto status = reg::delete_key(context.device(), *path);
           // A key that is already gone counts as success, so a script can clear the same key
           // twice.
           return status.ok() || status.code() == ERROR_FILE_NOT_FOUND ? "" : status.message();
         }
         Target target = key_path(line.tokens[2]);
         if (!target.error.empty() || !reg::key_exists(context.device(), target.key))
           return "";  // nothing to delete
         // A missing value is treated like a missing key above: the wanted state is already
         // reached.
         auto status = reg::delete_value(context.device(), target.key, value_name(line.tokens[3]));
         return status.ok() || status.code() == ERROR_FILE_NOT_FOUND ? "" : status.message();
       }});
  // The expected data is encoded just as reg set would store it, and the comparison is made on
  // type and bytes. So dword 16 and dword 0x10 are the same expectation, while strings must agree
  // in case.
  table.add({"expect reg", "expect reg KEY VALUE TYPE DATA...",
             [](ScriptContext& context, const ScriptLine& line) -> std::string {
               if (line.tokens.size() < 5) return "usage: expect reg KEY VALUE TYPE DATA";
               DWORD type = 0;
               std::vector<std::uint8_t> bytes;
               std::vector<std::string> data(line.tokens.begin() + 5, line.tokens.end());
               if (auto error = encode_value(line.tokens[4], data, type, bytes); !error.empty())
                 return error;
               Target target = key_path(line.tokens[2]);
               // The expected value is rendered from its encoded bytes, so both halves of a
               // failure message are in the same notation, however the script wrote it.
               const std::string wanted = describe_value(type, bytes);
               if (!target.error.empty() || !reg::key_exists(context.device(), target.key))
                 return "expected " + line.tokens[3] + " = " + wanted + ", found no key " +
                        line.tokens[2];
               auto value =
                   reg::query_value(context.device(), target.key, value_name(line.tokens[3]));
               if (!value.ok())
                 return "expected " + line.tokens[3] + " = " + wanted + ", found no such value";
               // The type counts too: an expand_sz with the same text, and so the same bytes, does
               // not satisfy an expected sz.
               if (value.value().type == type && value.value().data == bytes) return "";
               return "expected " + line.tokens[3] + " = " + wanted + ", found " +
                      describe_value(value.value().type, value.value().data);
             }});
  table.add({"expect no-reg", "expect no-reg KEY [VALUE]",
             [](ScriptContext& context, const ScriptLine& line) -> std::string {
               if (line.tokens.size() < 3 || line.tokens.size() > 4)
                 return "usage: expect no-reg KEY [VALUE]";
               Target target = key_path(line.tokens[2]);
               if (!target.error.empty() || !reg::key_exists(context.device(), target.key))
                 return "";
               // The key is known to exist at this point, so without a value name the expectation
               // has already failed.
               if (line.tokens.size() == 3)
                 return "expected no key " + line.tokens[2] + ", found one";
               auto value =
                   reg::query_value(context.device(), target.key, value_name(line.tokens[3]));
               // A query that does not succeed is taken as the value being absent, which is what
               // the script asked for.
               if (!value.ok()) return "";
               return "expected no value " + line.tokens[3] + ", found " +
                      describe_value(value.value().type, value.value().data);
             }});
}

}  // namespace handset
