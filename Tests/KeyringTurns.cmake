# Read by ctest after the test programs list their tests. The tests that lock a collection of the
# run's keyring or hold its prompter's name take turns, so no other keyring test meets a prompt.
set_tests_properties(
    PlatformKeychain.ALockedCollectionIsRefusedAtOnceAndTheKeyringGoesOn
    AgentSettings.AKeyTheSecretServiceRefusesLeavesTheOldKeyAndSaysSo
    PROPERTIES RESOURCE_LOCK keyring-prompt)
