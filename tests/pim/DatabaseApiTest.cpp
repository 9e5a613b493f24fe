// The property database calls as a program uses them, and their store.
#include <gtest/gtest.h>

#include <cstring>

#include "kernel/Device.h"
#include "pim/PimStore.h"
#include "ppc/heap.h"
#include "ppc/kernel.h"
#include "ppc/pim.h"
#include "support/TestDevice.h"

namespace {

using ppc::test::make_device;
using ppc::test::run_in_process;

// A property id carries the property's number in its high word and its value type in the low word.
constexpr CEPROPID kCount = (0x8001u << 16) | CEVT_I4;
constexpr CEPROPID kPhoto = (0x8002u << 16) | CEVT_BLOB;

// Only the pointer is stored, so the string must outlive the write. Zeroing the struct also clears
// wFlags, where a leftover bit could turn the write into a delete. A null value is passed on as it
// is, which one test relies on.
CEPROPVAL text(CEPROPID id, const char16_t* value) {
  CEPROPVAL v{};
  v.propid = id;
  v.val.lpwstr = const_cast<LPWSTR>(value);
  return v;
}

// Creates "Contacts Database" and returns an open handle sorted by file-as.
HANDLE open_contacts(CEPROPID sort = PIMPR_FILEAS, DWORD flags = 0) {
  // The result is ignored because the open below decides whether the helper worked. With an oid of
  // 0 the database is found by name, and the lower-case spelling shows that case does not matter.
  CeCreateDatabase(const_cast<LPWSTR>(u"Contacts Database"), 0, 0, nullptr);
  CEOID oid = 0;
  return CeOpenDatabase(&oid, const_cast<LPWSTR>(u"contacts database"), sort, flags, nullptr);
}

std::u16string read_text(HANDLE db, CEPROPID id) {
  WORD count = 1;
  BYTE* buffer = nullptr;
  DWORD size = 0;
  if (!CeReadRecordProps(db, CEDB_ALLOWREALLOC, &count, &id, &buffer, &size)) return u"<none>";
  const auto* value = reinterpret_cast<const CEPROPVAL*>(buffer);
  // The flag is tested first because a property that was not found has no text to follow. The text
  // is copied out here since it lies in the buffer freed on the next line.
  std::u16string out = (value->wFlags & CEDB_PROPNOTFOUND) ? u"<missing>" : value->val.lpwstr;
  LocalFree(buffer);
  return out;
}

TEST(DatabaseApi, RecordsWrittenAsOneAreReadBackWholeAndInSortOrder) {
  auto device = make_device();
  run_in_process(*device, [] {
    HANDLE db = open_contacts();
    EXPECT_NE(db, INVALID_HANDLE_VALUE);
    // The file-as text is neither first nor last, so the read further down can tell the order of
    // writing from any other by looking at both ends.
    CEPROPVAL lee[] = {text(PIMPR_FIRST_NAME, u"Ann"), text(PIMPR_FILEAS, u"Lee, Ann"),
                       text(PIMPR_MOBILE_TELEPHONE_NUMBER, u"+44")};
    CEPROPVAL abe[] = {text(PIMPR_FILEAS, u"abe")};
    const CEOID first = CeWriteRecordProps(db, 0, 3, lee);
    const CEOID second = CeWriteRecordProps(db, 0, 1, abe);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);

    // Sorted by file-as ignoring case: "abe" before "Lee, Ann".
    DWORD index = 99;
    // Record "abe" was written second but sorts first, so the seek returns the second id. The
    // index starts at 99 to prove that the call sets it.
    EXPECT_EQ(CeSeekDatabase(db, CEDB_SEEK_BEGINNING, 0, &index), second);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(read_text(db, PIMPR_FILEAS), u"abe");
    EXPECT_EQ(read_text(db, PIMPR_MOBILE_TELEPHONE_NUMBER), u"<missing>");
    // This handle does not auto-increment, so the two reads above stayed on "abe" and one step
    // forward reaches "Lee, Ann".
    EXPECT_EQ(CeSeekDatabase(db, CEDB_SEEK_CURRENT, 1, &index), first);

    WORD count = 0;
    BYTE* buffer = nullptr;
    DWORD size = 0;
    // A count of 0 with no id list asks for all properties of the record; the call then sets the
    // count to 3.
    EXPECT_EQ(CeReadRecordProps(db, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size), first);
    EXPECT_EQ(count, 3);
    const auto* values = reinterpret_cast<const CEPROPVAL*>(buffer);
    EXPECT_EQ(values[0].propid, PIMPR_FIRST_NAME);
    EXPECT_EQ(std::u16string(values[0].val.lpwstr), u"Ann");
    EXPECT_EQ(std::u16string(values[2].val.lpwstr), u"+44");
    // Every text lies inside the one buffer the caller frees.
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(reinterpret_cast<BYTE*>(values[i].val.lpwstr), buffer);
      EXPECT_LT(reinterpret_cast<BYTE*>(values[i].val.lpwstr), buffer + size);
    }
    LocalFree(buffer);
    // One step past the last of the two records finds nothing, which is reported as id 0.
    EXPECT_EQ(CeSeekDatabase(db, CEDB_SEEK_CURRENT, 1, nullptr), 0u);
    CloseHandle(db);
    return DWORD{0};
  });
}

TEST(DatabaseApi, ATooSmallBufferSaysWhatItNeedsAndAutoIncrementWalksTheRecords) {
  auto device = make_device();
  run_in_process(*device, [] {
    // A sort order of 0 opens the database unsorted, so the walk below meets the records in the
    // order they were written.
    HANDLE db = open_contacts(0, CEDB_AUTOINCREMENT);
    CEPROPVAL one[] = {text(PIMPR_LAST_NAME, u"One")};
    CEPROPVAL two[] = {text(PIMPR_LAST_NAME, u"Two")};
    CeWriteRecordProps(db, 0, 1, one);
    CeWriteRecordProps(db, 0, 1, two);
    BYTE small[8];
    BYTE* buffer = small;
    DWORD size = sizeof small;
    WORD count = 0;
    // Without CEDB_ALLOWREALLOC the call has to make do with the 8 bytes on the stack. It returns
    // 0 and raises size to what the record needs.
    EXPECT_EQ(CeReadRecordProps(db, 0, &count, nullptr, &buffer, &size), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_GT(size, sizeof small);
    // The failed read left the position alone; the walk sees both records, then the end.
    EXPECT_EQ(read_text(db, PIMPR_LAST_NAME), u"One");
    EXPECT_EQ(read_text(db, PIMPR_LAST_NAME), u"Two");
    EXPECT_EQ(read_text(db, PIMPR_LAST_NAME), u"<none>");
    CloseHandle(db);
    return DWORD{0};
  });
}

TEST(DatabaseApi, WritesReplaceDeleteAndRefuseWhatTheyCannotStore) {
  auto device = make_device();
  run_in_process(*device, [] {
    HANDLE db = open_contacts(0);
    // The second element is filled in by hand because the text helper only makes string
    // properties.
    CEPROPVAL first[2] = {text(PIMPR_LAST_NAME, u"Lee"), {}};
    first[1].propid = kCount;
    first[1].val.lVal = -5;
    const CEOID record = CeWriteRecordProps(db, 0, 2, first);
    CEPROPVAL change[2] = {text(PIMPR_LAST_NAME, u"Leigh"), {}};
    change[1].propid = kCount;
    change[1].wFlags = CEDB_PROPDELETE;
    // Passing an existing id updates that record: the name is replaced and kCount is removed, so
    // the read below finds 1 property instead of 2.
    EXPECT_EQ(CeWriteRecordProps(db, record, 2, change), record);
    WORD count = 0;
    BYTE* buffer = nullptr;
    DWORD size = 0;
    // Seeking by id means the read does not depend on where the writes left the position.
    CeSeekDatabase(db, CEDB_SEEK_CEOID, record, nullptr);
    EXPECT_EQ(CeReadRecordProps(db, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size), record);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(std::u16string(reinterpret_cast<CEPROPVAL*>(buffer)->val.lpwstr), u"Leigh");
    LocalFree(buffer);

    CEPROPVAL null_text = text(PIMPR_LAST_NAME, nullptr);
    EXPECT_EQ(CeWriteRecordProps(db, 0, 1, &null_text), 0u);
    CEPROPVAL unknown_type{};
    // The low word, 7, stands where the value type belongs, and the store must refuse a type it
    // cannot keep.
    unknown_type.propid = 0x80030007;
    EXPECT_EQ(CeWriteRecordProps(db, 0, 1, &unknown_type), 0u);
    // The one property passed is the valid name "Leigh", so the unknown record id is the only
    // reason to refuse.
    EXPECT_EQ(CeWriteRecordProps(db, 12345, 1, change), 0u) << "no such record";

    EXPECT_TRUE(CeDeleteRecord(db, record));
    EXPECT_FALSE(CeDeleteRecord(db, record));
    // The only record is gone, so an empty database answers 0. This also shows that the refused
    // writes above left no record behind.
    EXPECT_EQ(CeSeekDatabase(db, CEDB_SEEK_BEGINNING, 0, nullptr), 0u);
    CloseHandle(db);

    CEOID oid = 0;
    EXPECT_EQ(CeOpenDatabase(&oid, const_cast<LPWSTR>(u"No Such"), 0, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // The name differs from the existing database only in case, so it counts as a duplicate.
    EXPECT_EQ(CeCreateDatabase(const_cast<LPWSTR>(u"CONTACTS DATABASE"), 0, 0, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DUP_NAME));
    return DWORD{0};
  });
}

TEST(PimStore, KeepsDatabasesRecordsAndMessagesAcrossReopeningAndRefusesAForeignFile) {
  // Declared before the stores, so it is destroyed after them, once the database file is no longer
  // in use.
  ppc::test::TempDir dir;
  const auto file = dir.path() / "pim.db";
  std::string error;
  {
    // The inner block destroys this store before the file is opened again, so the checks that
    // follow read what was saved and not what was in memory.
    auto store = ppc::pim::PimStore::open(file, error);
    ASSERT_TRUE(store) << error;
    const CEOID db = store->create_database(u"Contacts Database", 0);
    ppc::pim::PimStore::Write write;
    write.value.id = kPhoto;
    write.value.blob = {1, 2, 3};
    ASSERT_NE(store->write_record(db, 0, {write}), 0u);
    ppc::pim::TextMessage message;
    message.sender = u"+44 7700";
    // Quotes and semicolons have a meaning in SQL, so a body that comes back unchanged shows they
    // were stored as plain text.
    message.body = u"Hello; 'quoted' \"text\"";
    ASSERT_NE(store->add_message(message), 0);
  }
  auto store = ppc::pim::PimStore::open(file, error);
  ASSERT_TRUE(store) << error;
  const CEOID db = store->find_database(u"CONTACTS database");
  ASSERT_NE(db, 0u);
  const auto records = store->records(db, 0);
  ASSERT_EQ(records.size(), 1u);
  auto values = store->read_record(db, records[0]);
  ASSERT_TRUE(values);
  EXPECT_EQ((*values)[0].blob, (std::vector<std::uint8_t>{1, 2, 3}));
  ASSERT_EQ(store->messages().size(), 1u);
  EXPECT_EQ(store->messages()[0].body, u"Hello; 'quoted' \"text\"");

  const auto foreign = dir.path() / "other.db";
  {
    // Inside this block db is a raw SQLite handle that hides the CEOID of the same name. The file
    // it makes is a valid SQLite database, but its only table is not one of the store's.
    sqlite3* db = nullptr;
    sqlite3_open(foreign.string().c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE mine(x)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  EXPECT_FALSE(ppc::pim::PimStore::open(foreign, error));
  // The refusal has to explain itself, and the check depends on this wording in the message.
  EXPECT_NE(error.find("left as it is"), std::string::npos) << error;
}

}  // namespace
