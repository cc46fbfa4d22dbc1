// The style manager's cached objects, released when the platform stops (KRSUnInit).
#pragma once

// Releases the two objects the style manager keeps between calls.
void krsReleaseStyleManagerCache();
