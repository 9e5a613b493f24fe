// An open property database as a kernel object: what CeOpenDatabase's handle names. It keeps
// the database's id, the sort order the caller asked for and the seek position (an index into
// that order), which belong to this handle alone.
#pragma once

#include <string>

#include "kernel/Object.h"
#include "ppc/pim.h"

namespace ppc::pim {

class DatabaseObject : public kernel::Object {
 public:
  DatabaseObject(CEOID database, CEPROPID sort_property, DWORD flags)
      : database_(database), sort_property_(sort_property), flags_(flags) {}

  std::string describe() const override { return "database"; }

  CEOID database() const { return database_; }
  CEPROPID sort_property() const { return sort_property_; }
  bool auto_increment() const { return (flags_ & CEDB_AUTOINCREMENT) != 0; }
  // The record the next read returns, as an index into the records in this handle's order.
  std::size_t position = 0;

 private:
  CEOID database_;
  CEPROPID sort_property_;
  DWORD flags_;
};

}  // namespace ppc::pim
