// What the gate's display updates ask of the transient-graphics manager: a refresh of what it shows.
// The manager itself comes with the transient graphics and completes this.
#pragma once

// Redraws the transient graphics (the manager's operation 20); nothing while no manager exists.
void krsRefreshTransientGraphics();
