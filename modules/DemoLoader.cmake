# The sample application loader (DemoLoader.arx), 64-bit, AutoCAD release 19: loads the platform loader
# and starts the demo application.
krs_loader_module(DemoLoader
  BITS 64
  OBJECTS loader_common loader_demoloader
  LOADS KrsAcLoader krdata demo_application)
