// The built-in pictures of the folder tree: pairs of a closed (even index) and an open (odd index) folder
// in several colours. User icons follow them in the same image list.
#pragma once

class TImageList;

constexpr int BuiltInFolderImageCount = 12;

// Appends the built-in pictures to an empty image list.
void AddBuiltInFolderImages(TImageList* images);
