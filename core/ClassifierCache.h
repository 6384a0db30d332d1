#pragma once

#include <QString>
#include <map>
#include <memory>

class CGlobalSettings;

struct ClassifierResource
{
    int id = 0;
    int kind = 0; // resource-kind bit
    int order = 0;
    int auxiliary = 0;
    int typeId = 0; // classifier type
    QString name;
};

struct ClassifierType
{
    int id = 0;
    int kind = 32; // resource-kind bit
    int order = 0;
    int auxiliary = 0;
    QString name;
    double norm = 0.0;
    double normCalc = 0.0;
    // The cached resources of the type (owned by the cache), by id.
    std::map<int, ClassifierResource *> resources;
};

// The classifier types and the classifier resources (classifier records
// directly under an ordinary folder) of the main data source, kept in
// memory for lookups by id and for filling lists.
class CClassifierCache
{
public:
    enum Flags { ReloadResources = 0x100, ReloadTypes = 0x200 };

    explicit CClassifierCache(CGlobalSettings &settings);
    virtual ~CClassifierCache();
    CClassifierCache(const CClassifierCache &) = delete;
    CClassifierCache &operator=(const CClassifierCache &) = delete;

    void Reload(int flags);
    // Gives each cached type the cached resources that name it.
    void IndexResources();
    void Clear(int flags);
    void LoadTypes(int kind, bool auxiliary);
    void LoadResources(int kind, bool auxiliary);

    // Null for 0 or an unknown id. Pointers do not survive a reload.
    const ClassifierType *FindType(int id) const;
    const ClassifierResource *FindResource(int id) const;

    // Lists of the cache are filled with the widgets: core/gui/ClassifierCacheGui.h.
    const std::map<int, std::unique_ptr<ClassifierType>> &Types() const { return m_types; }
    const std::map<int, std::unique_ptr<ClassifierResource>> &Resources() const { return m_resources; }

private:
    CGlobalSettings &m_settings;
    std::map<int, std::unique_ptr<ClassifierResource>> m_resources;
    std::map<int, std::unique_ptr<ClassifierType>> m_types;
};

extern CClassifierCache g_ClassifierCache;
