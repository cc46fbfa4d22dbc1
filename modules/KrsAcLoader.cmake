# The platform loader (KrsAcLoader.arx), 64-bit: picks the gate build for the host release and starts
# the platform's modules.
krs_loader_module(KrsAcLoader
  BITS 64
  OBJECTS loader_common loader_krsacloader
  RESOURCES ${PROJECT_SOURCE_DIR}/loaders/KrsAcLoader/KrsAcLoader.resources
  LOADS krcore krplatform rotnctl KrGeL krtyp
        DIZEzovUded2010 DIZEzovUded2011 DIZEzovUded2012 DIZEzovUded2013 DIZEzovUded2014)
