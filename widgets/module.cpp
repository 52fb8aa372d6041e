/*
 * Looks for a shared library in a list of folders, opens it, compares its interface id and only
 * then calls its entry for the table the caller gets. A failure on the way leaves its reason in
 * Why, which goes out through Problem.
 */
#include "widgets/module.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>

#include "config/quorbel_config.h"

namespace quorbel {
namespace {

// The longest interface id read from a module, so a stray symbol of that name is never
// read far.
constexpr size_t kMaxInterfaceLength = 200;

}  // namespace

QStringList ModuleFolders() {
  const QString Bin = QCoreApplication::applicationDirPath();
  return {Bin, QDir::cleanPath(Bin + QLatin1Char('/') +
                               QLatin1String(config::ModulesFromBin.data(), config::ModulesFromBin.size()))};
}

const void* LoadModule(const QStringList& Folders, const QString& File, const char* Interface,
                       const void* Host, QString* Problem) {
  QString Why;
  for (const QString& Folder : Folders) {
    const QString Path = QDir(Folder).absoluteFilePath(File);
    // Only a folder without the file passes the search on. Once a file is found its outcome is
    // final: a refused copy in the first folder is not made good by one in the second.
    if (!QFileInfo(Path).isFile()) continue;
    // Every symbol now: a module that needs what this program does not have fails here.
    void* Handle = dlopen(QFile::encodeName(Path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!Handle) {
      Why = QString::fromLocal8Bit(dlerror());
      break;
    }
    const auto* Id = static_cast<const char*>(dlsym(Handle, kModuleInterfaceSymbol));
    // Comparing Length + 1 characters takes in the ending zero: for "abc", the id "abcd" differs
    // at the fourth character and is refused.
    const size_t Length = std::strlen(Interface);
    if (!Id) {
      Why = Path + QStringLiteral(" is not a module of this program: it has no interface id");
    } else if (std::strncmp(Id, Interface, Length + 1) != 0) {
      Why = Path + QStringLiteral(" was built for \"%1\", not for \"%2\"")
                       .arg(QString::fromLatin1(Id, static_cast<qsizetype>(strnlen(Id, kMaxInterfaceLength))),
                            QLatin1String(Interface));
    } else if (auto Entry = reinterpret_cast<ModuleEntry>(dlsym(Handle, kModuleEntrySymbol)); !Entry) {
      Why = Path + QStringLiteral(": no ") + QLatin1String(kModuleEntrySymbol);
    } else if (const void* Table = Entry(Host)) {
      // The handle stays open here, as the table may point into the module's memory.
      return Table;
    } else {
      Why = Path + QStringLiteral(" could not start");
    }
    dlclose(Handle);
    break;
  }
  if (Why.isEmpty()) Why = File + QStringLiteral(" is in none of ") + Folders.join(QStringLiteral(", "));
  if (Problem) *Problem = Why;
  return nullptr;
}

}  // namespace quorbel
