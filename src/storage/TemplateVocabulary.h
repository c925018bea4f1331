// The vocabulary of course-template text: the object types a template names, and for each the
// chunk variables it may set, with their symbolic names. The tables are fixed data shared by
// the writer of template text (CDataChunk::DumpText, the page and book dumps) and the template
// reader, so both sides name a variable alike. It sits in storage because the chunk dump, which
// lives here, looks names up in it.
#pragma once

#include <cstdint>
#include <string_view>

enum TemplateVariableType : uint32_t {
    TEMPLATE_TYPE_INT = 0,       // "INT"
    TEMPLATE_TYPE_PCH = 1,       // "PCH": a character array or string
    TEMPLATE_TYPE_SUBCHUNK = 2,  // "SUBCHUNK"
    TEMPLATE_TYPE_DOUBLE = 3,    // "DOUBLE"
    TEMPLATE_TYPE_BOOL = 4,      // "BOOL"
    TEMPLATE_TYPE_BYTEARRAY = 5, // "BYTEARRAY"
};

// The template's own spelling of a variable type ("INT", "PCH", ...), or "" for an unknown one.
const char* TemplateVariableTypeName(uint32_t type);

struct TemplateVariable {
    int32_t key;            // chunk variable id
    char constant[40];      // name of the key's constant, for the builder's log
    uint32_t type;          // TemplateVariableType
    char symbolicName[40];  // upper case, as written in template text
};

struct TemplateObjectType {
    char typeName[40];
    const TemplateVariable* variables;
    uint32_t count;
};

// A view over one object type's variables; owns nothing.
class CTemplateVariableTable {
public:
    CTemplateVariableTable() = default;
    CTemplateVariableTable(const TemplateVariable* entries, uint32_t count);

    // The first entry whose symbolic name equals the text exactly (case counts), or null.
    const TemplateVariable* FindByName(std::string_view name) const;
    // The first entry with that key, or null; where a key stands twice the earlier row wins.
    const TemplateVariable* FindById(int32_t key) const;

    uint32_t GetCount() const { return m_nCount; }
    const TemplateVariable* GetAt(uint32_t index) const
    {
        return index < m_nCount ? &m_pEntries[index] : nullptr;
    }

private:
    const TemplateVariable* m_pEntries = nullptr;
    uint32_t m_nCount = 0;
};

// The object types with one variable table each.
class CTemplateObjectTable {
public:
    CTemplateObjectTable(const TemplateObjectType* types, uint32_t count);
    ~CTemplateObjectTable();
    CTemplateObjectTable(const CTemplateObjectTable&) = delete;
    CTemplateObjectTable& operator=(const CTemplateObjectTable&) = delete;

    // The variable table of the first type named exactly so; when none is, the first type's
    // ("NULL"). Null only for an empty type table.
    const CTemplateVariableTable* FindByName(std::string_view typeName) const;

    uint32_t GetCount() const { return m_nCount; }

private:
    const TemplateObjectType* m_pTypes;
    uint32_t m_nCount;
    CTemplateVariableTable* m_pTables;
};

// The program's tables. The object-type table has 25 entries; the first match wins, so its
// second "MATCH" is never found.
const TemplateObjectType* GetTemplateObjectTypes(uint32_t* count);
// The reader's tables for the course, book and page blocks.
CTemplateVariableTable GetCourseTemplateVariables();
CTemplateVariableTable GetBookTemplateVariables();
CTemplateVariableTable GetPageTemplateVariables();

// The object-type table over the program's types, built once.
const CTemplateObjectTable& GetTemplateObjectTable();
