// The pictures of the template manager's thumbnail list, decoded by the picture layer as an
// image window decodes them and drawn scaled into their place, centred, keeping proportions.
#pragma once

#include <memory>
#include <string>

#include "course/templates/TemplateList.h"

// A thumbnail of the picture file; null when it cannot be read.
std::unique_ptr<CListPicture> LoadThumbnailPicture(const std::string& path);

// Makes LoadThumbnailPicture the loader of every thumbnail list.
void InstallThumbnailPictures();
