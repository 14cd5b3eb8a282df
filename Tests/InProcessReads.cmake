# Read by ctest after the test programs list their tests. The test that compares the reader
# program's reads with this process's own gives this process the reader program's text
# recognition, one thread: a team of threads spinning on a busy machine takes tens of seconds
# over one small picture, past the read's time box, and the in-process read comes back as too
# slow. The limit is read when the recognizer's thread library loads, so it is set at the start.
set_tests_properties(AttachmentChildReader.ReadsWhatTheReadersReadInThisProcess PROPERTIES ENVIRONMENT OMP_THREAD_LIMIT=1)
