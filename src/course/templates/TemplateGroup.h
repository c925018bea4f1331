// Template groups: each group is a folder under one root, holding ".TXF" templates. A group's
// "CACHE.DAT" lists the name, thumbnail and file of every template it has read, so a load only
// reads the templates that are new. The group list keeps every group of a root for the manager.
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"

constexpr const char* kTemplateCacheName = "CACHE.DAT";

class CTemplateGroup {
public:
    virtual ~CTemplateGroup() = default;

    // The root ends with a path separator; the group's folder is root + directory.
    BOOL Load(const std::string& root, const std::string& directory, BOOL titlesOnly);
    BOOL ReadCache(const std::string& path);
    BOOL WriteCache(const std::string& path) const;
    BOOL ScanTemplates(const std::string& folder, BOOL titlesOnly);

    const std::string& GetTitle() const { return m_strTitle; }
    const std::string& GetDescription() const { return m_strDescription; }
    const std::string& GetDirectory() const { return m_strDirectory; }
    const std::vector<std::string>& GetNames() const { return m_names; }
    const std::vector<std::string>& GetThumbnails() const { return m_thumbnails; }
    const std::vector<std::string>& GetFiles() const { return m_files; }

private:
    std::string m_strDirectory;
    std::string m_strTitle;
    std::string m_strDescription;
    std::vector<std::string> m_names;
    std::vector<std::string> m_thumbnails;
    std::vector<std::string> m_files;
};

class CTemplateGroupList {
public:
    BOOL SetRoot(const char* path);
    const std::string& GetRoot() const { return m_strRoot; }
    int AddGroup(const char* title, const char* description, const char* directory,
                 const std::vector<std::string>* names, const std::vector<std::string>* thumbnails,
                 const std::vector<std::string>* files);
    int UpdateGroup(int index, const char* title, const char* description, const char* directory,
                    const std::vector<std::string>* names, const std::vector<std::string>* thumbnails,
                    const std::vector<std::string>* files);
    BOOL RemoveGroup(int index);
    void RemoveAll();

    int GetCount() const { return static_cast<int>(m_groups.size()); }
    const char* GetTitle(int index) const;
    const char* GetDescription(int index) const;
    const char* GetDirectory(int index) const;
    int GetTemplateCount(int index) const;
    const char* GetTemplateName(int index, int templateIndex) const;
    const char* GetTemplateThumbnail(int index, int templateIndex) const;
    const char* GetTemplateFile(int index, int templateIndex) const;

    BOOL ReadGroupFile(const std::string& path);
    BOOL WriteGroupFile(const std::string& path) const;

private:
    struct Group {
        std::string title;
        std::string description;
        std::string directory;
        std::vector<std::string> names;
        std::vector<std::string> thumbnails;
        std::vector<std::string> files;
    };
    const Group* At(int index) const;
    static const char* Entry(const std::vector<std::string>& list, int index);

    std::string m_strRoot;
    std::vector<Group> m_groups;
};

// A name read from a cache or group file that may stand for a file in the group's folder: a
// plain file name, not a path, "." or "..".
bool IsPlainTemplateFileName(const std::string& name);
// Whether a path, once resolved, lies inside a folder (the folder itself excluded).
bool IsInsideFolder(const std::string& path, const std::string& folder);
// Removes a template of a group: the ".TXF" file, its pictures (".BMP", ".JPG") and its media
// folder of the same base name with the files in it; nothing outside root + directory.
BOOL DeleteGroupTemplate(const std::string& root, const std::string& directory, const std::string& file);
// Removes every file directly in the group's folder, then the folder; FALSE when anything stayed.
BOOL DeleteGroupFolder(const std::string& root, const std::string& directory);
