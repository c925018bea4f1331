// The folder chooser (a folder tree with a status line that the chooser's callback fills) and
// the media file chooser (a file dialog with the filters of the media kind) over wx.
#pragma once

#include <string>

#include "platform/Choosers.h"

class WxChooserService : public platform::ChooserService {
public:
    std::string ChooseFolder(const platform::FolderChooserRequest& request) override;
    platform::MediaChooserAnswer ChooseMediaFile(const platform::MediaChooserRequest& request) override;
};

// The wildcard text of a file dialog for a set of media filters.
std::string MediaFilterWildcard(int filterSets);

// Makes the wx choosers the program's choosers.
void InstallWxChoosers();
