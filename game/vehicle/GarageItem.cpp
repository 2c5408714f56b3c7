// Anchors the garage item classes' virtual tables in one translation unit.
#include "game/vehicle/GarageItem.h"
