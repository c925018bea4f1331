// The import of a Replicor software simulation: a folder with "index.htm", "system.cfg" and
// "system.rcf" whose files are packed into one zip archive that a function button carries as
// its media file. Beside it stand a reader of "system.cfg", a parser of the description's
// "container_element" elements and an unpacker of simulation archives.
//
// Entry names use "/", the zip format's separator; the unpacker takes "\" and "/" both, and
// refuses any name that could reach outside its target folder. Symbolic links in a simulation
// folder are neither followed nor packed. "system.rcf" is read with network access, entity
// substitution and DTD loading off.
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"

// The content events of an XML document in document order, as a SAX reader gives them; every
// event does nothing unless a handler overrides it.
class CSaxDefaultHandler {
public:
    virtual ~CSaxDefaultHandler() = default;
    virtual void StartDocument() {}
    virtual void EndDocument() {}
    // The element's qualified name ("prefix:name" or "name"), UTF-8.
    virtual void StartElement(const std::string& qualifiedName) {}
    virtual void EndElement(const std::string& qualifiedName) {}
    virtual void Characters(const std::string& text) {}
};

// Collects the own text of every element with one name (case-sensitive), white space trimmed,
// into a list; elements whose text is empty add nothing.
class CRcfGuidHandler : public CSaxDefaultHandler {
public:
    CRcfGuidHandler(const std::string& elementName, std::vector<std::string>* list);
    void StartDocument() override;
    void StartElement(const std::string& qualifiedName) override;
    void EndElement(const std::string& qualifiedName) override;
    void Characters(const std::string& text) override;

private:
    int m_bInside = 0;
    int m_nDepth = 0; // elements open inside the matching one
    std::string m_strText;
    std::vector<std::string>* m_pList;
    std::string m_strElement;
};

enum class XmlParseResult { Parsed, NotLoaded };

// Loads an XML file (no network, no entity substitution, no DTD) and runs the handler over its
// document. NotLoaded when the file cannot be read or is not well-formed.
XmlParseResult ParseXmlFile(const std::string& path, CSaxDefaultHandler& handler);
// The same on bytes already read.
XmlParseResult ParseXmlBytes(const std::string& bytes, CSaxDefaultHandler& handler);

class CReplicorImport {
public:
    CReplicorImport();
    virtual ~CReplicorImport() = default;

    // Checks the folder, reads its GUID, lists its files and packs them into the archive (in
    // HtmlPreviewDirectory when that folder exists, else in the simulation folder). TRUE with
    // the archive's path; FALSE after a message.
    BOOL Import(const std::string& folder, const std::string& archiveName, std::string& archivePath);
    // TRUE with m_strGuid set when the description holds a GUID element with text.
    BOOL ParseRcfFile(const std::string& path);
    // Appends the paths below root of every regular file under folder to m_files.
    BOOL ListFilesRecursive(const std::string& folder, const std::string& root);
    // Writes every listed file into a new archive; FALSE leaves no archive behind, after a
    // message also when the archive itself could not be written.
    BOOL PackSimulationZip(const std::string& archivePath, const std::string& root);
    // Adds one file as one deflated entry of the open archive (a minizip zipFile); FALSE after a
    // message.
    BOOL AddFileToZip(const std::string& sourcePath, const std::string& entryName, void* archive);

    // Reads the "[SystemConfig]" values script, link, linkauto, linkselftest and linkassessment.
    BOOL ReadSystemCfg(const std::string& path);
    // Lists the texts of the description's "container_element" elements in m_files.
    BOOL ParseContainerElements(const std::string& path);
    // Unpacks a simulation archive into the target folder (made when missing).
    BOOL UnpackSimulationZip(const std::string& archivePath, const std::string& targetFolder);

    std::vector<std::string> m_files;
    std::string m_strGuid;
    std::string m_strScript;
    std::string m_strLink;
    std::string m_strLinkAuto;
    std::string m_strLinkSelfTest;
    std::string m_strLinkAssessment;

private:
    BOOL ListFiles(const std::string& folder, const std::string& root, int depth);
};

// Unpacks every entry of the archive into the folder; FALSE at the first failure.
BOOL ExtractZip(const std::string& archivePath, const std::string& targetFolder);
// Unpacks the current entry of an open archive (a minizip unzFile).
BOOL ExtractZipEntry(void* archive, const std::string& targetFolder);
// The path below the target an entry name stands for ("/" separators, a trailing "/" kept for a
// folder), or "" when the name could reach outside it: absolute, with a drive, with an empty,
// "." or ".." part, or holding a NUL.
std::string SafeEntryPath(const std::string& entryName);
