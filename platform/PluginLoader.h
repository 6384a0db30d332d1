#pragma once

#include "platform/ComObject.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

class QLibrary;

// Creates plug-in objects by class id, our stand-in for in-process servers.
// The machine-wide registration file (velm_machine.ini beside the program)
// maps a class id to the file name of its library; libraries are loaded
// only from the program's own plug-in folder (and a second folder that the
// code, never a setting, names), whatever a registration or a setting
// names: a registered name with a folder part is refused.
class CPluginLoader
{
public:
    static CPluginLoader &Instance();

    // "plugins/" beside the program, with a trailing '/'.
    static QString PluginFolder();
    static QString DefaultRegistryFile();

    QString RegistryFile() const;
    // Another registration file (tests, setup tools); empty restores the
    // default. The choice holds for the loaders of plug-ins too.
    void SetRegistryFile(const QString &path);
    // A second folder of trusted plug-ins, searched after the program's
    // own: the tests' plug-ins lie beside the tests, never in the program's
    // folder. Empty: none. The choice holds for the loaders of plug-ins too.
    void SetExtraPluginFolder(const QString &folder);
    QString ExtraPluginFolder() const;

    // Library file name registered for the class; empty when none.
    QString RegisteredLibrary(const QUuid &clsid) const;

    // REGDB_E_CLASSNOTREG when the class is not registered; CO_E_DLLNOTFOUND
    // or CO_E_ERRORINDLL when its library is refused or does not load.
    HRESULT GetClassObject(const QUuid &clsid, const QUuid &iid, void **object);
    HRESULT CreateInstance(const QUuid &clsid, const QUuid &iid, void **object);
    template <class T> HRESULT CreateInstance(const QUuid &clsid, ComPtr<T> &out)
    {
        return CreateInstance(clsid, T::kIid, out.Receive());
    }

    // Asks a library of the plug-in folder which classes it serves and
    // writes (or removes) their registrations and the entries of named
    // sections it names.
    bool RegisterServer(const QString &libraryFile);
    bool UnregisterServer(const QString &libraryFile);

    // Unloads libraries that say no object of theirs is alive.
    void FreeUnusedLibraries();

    // Why the last call failed (no secrets, no outside text beyond names).
    QString GetLastError() const { return m_lastError; }

private:
    CPluginLoader();
    ~CPluginLoader();

    QLibrary *LoadLibrary(const QString &fileName, HRESULT *hr);
    HRESULT Fail(HRESULT hr, const QString &text);

    QString m_registryFile;
    QString m_extraFolder;
    // Libraries stay loaded until FreeUnusedLibraries; they are never
    // unloaded at exit, when objects of theirs may still be held.
    QHash<QString, QLibrary *> m_libraries;
    QString m_lastError;
};
