#include "app/App.h"

void RegisterAllTypes() {}
