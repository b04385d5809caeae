# Read by ctest after the tests are discovered: the test that starts eight main-job runs at once
# holds as many of ctest's slots.
set_tests_properties([=[HostFailures.RunsAtTheSameTimeIntoOneFolderEachGetAndListTheirOwnFiles]=]
  PROPERTIES PROCESSORS 8)
