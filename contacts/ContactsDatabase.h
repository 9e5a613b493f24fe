// The name of the platform's contacts database, read once at start-up.
#pragma once

void LoadContactsDatabaseName();
