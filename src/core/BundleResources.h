#pragma once
// What ships with the program besides its code: pictures, sounds, cursors, page and text
// templates, data files and the helper jobs that stand in for compiled scripts. Every
// accessor is a global function named after its resource; the module keeps what they load.
#include "core/BundleResourcesCursors.h"
#include "core/BundleResourcesPictures.h"
#include "core/BundleResourcesScripts.h"
#include "core/BundleResourcesSounds.h"
#include "core/BundleResourcesTemplates.h"
#include "core/BundleResourcesTexts.h"
