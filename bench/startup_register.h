#pragma once

#include <QString>

// A home folder as a breeder with a large register has it: Documents/pedigree.db with 10,000
// animals, 5,000 of them with a photo in Documents/animal_images, and the photos' normal
// thumbnails in .cache/thumbnails. Made once (a minute or so) and kept in the temporary folder for
// later runs; returns its path.
QString largeRegisterHome();
