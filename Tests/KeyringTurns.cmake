# Read by ctest after the test programs list their tests. The tests that lock a collection of the
# run's keyring or hold its prompter's name take turns, so no other keyring test meets a prompt.
foreach(name
    PlatformKeychain.ALockedCollectionIsRefusedAtOnceAndTheKeyringGoesOn
    AgentSettings.AKeyTheSecretServiceRefusesLeavesTheOldKeyAndSaysSo)
  if(TEST ${name})
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK keyring-prompt)
  endif()
endforeach()
