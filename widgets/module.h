// Parts of the program built as modules of their own: shared libraries loaded at their
// first use, so that start-up does without them and their libraries. A module exports two
// C symbols: its interface id, a text naming the module, the program's version and a hash
// of the headers its interface is made of; and its entry, which takes the program's table
// of what the module may call and returns the module's own table. The program exports
// nothing else. The entry is called only when the id is the one the program was built
// with, so a module of another version or build is refused, as a missing one is, before
// any of its code is used.
#pragma once

#include <QString>
#include <QStringList>

namespace quorbel {

inline constexpr char kModuleInterfaceSymbol[] = "quorbel_module_interface";
inline constexpr char kModuleEntrySymbol[] = "quorbel_module_entry";
// The program's table in, the module's table out (none: the module cannot run).
using ModuleEntry = const void* (*)(const void* Host);

// Where the program's modules are looked for: beside it (a build folder, a portable copy)
// and in the library folder of an installed copy. Never the working folder, nor a folder
// an environment variable names.
QStringList ModuleFolders();

// The module File from the first of Folders that holds it, opened with Host when its
// interface id is Interface: the module's table. None otherwise, with Problem (when given)
// saying why; a refused module is unloaded again. An accepted one stays loaded for the
// rest of the run.
const void* LoadModule(const QStringList& Folders, const QString& File, const char* Interface,
                       const void* Host, QString* Problem);

}  // namespace quorbel

// In a module: exports its interface id and its entry, a function taking the program's
// table and returning the module's.
#define QUORBEL_EXPORT_MODULE(Interface, Entry)                                                          \
  extern "C" __attribute__((visibility("default"))) const char quorbel_module_interface[] = Interface;   \
  extern "C" __attribute__((visibility("default"))) const void* quorbel_module_entry(const void* Host) { \
    return Entry(Host);                                                                                  \
  }
