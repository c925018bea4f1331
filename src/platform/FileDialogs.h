// The common open and save dialogs behind one replaceable service: wx file dialogs in the
// program, scripted answers in tests. Without a service installed every choice is cancelled,
// so tools and tests without a display never block.
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace platform {

struct FileDialogRequest {
    bool save = false;
    // Pairs of description and pattern separated by '|', as "Text (*.txt)|*.txt||" (Windows-1252).
    std::string filter;
    int filterIndex = 1; // 1-based, as the system counts
    std::string initialPath;
    std::string title;
    bool multiSelect = false; // open dialogs only: several files may be chosen
};

struct FileDialogAnswer {
    int result = IDCANCEL; // IDOK or IDCANCEL
    std::string path;      // the chosen file on IDOK (the first, when several were chosen)
    std::vector<std::string> paths; // every chosen file on IDOK, in the dialog's order
    int filterIndex = 1;   // the filter in use on IDOK (1-based)
};

class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    virtual FileDialogAnswer ChooseFile(const FileDialogRequest& request) = 0;
};

FileDialogService& GetFileDialogService();
// Installs a service (not owned) and returns the previous one; nullptr restores the default.
FileDialogService* SetFileDialogService(FileDialogService* service);

// The description and pattern pairs of a filter text; a trailing "||" ends it.
std::vector<std::pair<std::string, std::string>> SplitFileFilter(const std::string& filter);

// Answers dialogs with scripted answers (cancel when none is queued) and keeps the requests.
class ScopedFileDialogRecorder : public FileDialogService {
public:
    ScopedFileDialogRecorder() : m_previous(SetFileDialogService(this)) {}
    ~ScopedFileDialogRecorder() override { SetFileDialogService(m_previous); }
    ScopedFileDialogRecorder(const ScopedFileDialogRecorder&) = delete;
    ScopedFileDialogRecorder& operator=(const ScopedFileDialogRecorder&) = delete;

    FileDialogAnswer ChooseFile(const FileDialogRequest& request) override
    {
        m_requests.push_back(request);
        if (m_answers.empty())
            return {};
        FileDialogAnswer answer = m_answers.front();
        m_answers.erase(m_answers.begin());
        return answer;
    }
    void QueueAnswer(const std::string& path, int filterIndex = 1)
    {
        m_answers.push_back(FileDialogAnswer{IDOK, path, {path}, filterIndex});
    }
    void QueueAnswers(const std::vector<std::string>& paths)
    {
        m_answers.push_back(FileDialogAnswer{IDOK, paths.empty() ? std::string() : paths.front(), paths, 1});
    }
    const std::vector<FileDialogRequest>& Requests() const { return m_requests; }

private:
    FileDialogService* m_previous;
    std::vector<FileDialogAnswer> m_answers;
    std::vector<FileDialogRequest> m_requests;
};

} // namespace platform
