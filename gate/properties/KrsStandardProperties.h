// The standard properties of the Properties-palette integration, set up when the platform starts.
#pragma once

// Sets up the standard properties; nothing yet (they come with the Properties palette integration).
void krsInitStdProperties();
