// The animal's photo on the animal form.
#include "pages/animal_details.h"

namespace kinlark {

void AnimalDetails::_buildPhotoFrame() {}

QCoro::Task<> AnimalDetails::_showImageSourceDialog()
{
    co_return;
}

QCoro::Task<> AnimalDetails::_pickImage()
{
    co_return;
}

QCoro::Task<> AnimalDetails::_pickImageFromFiles()
{
    co_return;
}

QCoro::Task<std::optional<QString>> AnimalDetails::_saveImageToAppStorage(QString)
{
    co_return std::nullopt;
}

} // namespace kinlark
