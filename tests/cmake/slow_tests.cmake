# The suite's longest tests, started first: without the costs of an earlier run (a fresh
# clone, CI) ctest starts the tests in the order they are listed, and a test of half a minute
# begun last keeps one core busy after every other has finished. The seconds are each test's
# time in a full parallel run on a loaded machine; only their order matters, and a name no
# longer in the suite is passed over. Read by ctest after the test programs' lists
# (tests/CMakeLists.txt).
set_tests_properties(Screens.TheLightThemeAndTheControlsScreenIdleAndListening PROPERTIES COST 60)
set_tests_properties(RecordedRunGpu.TheRecordingMadeAScriptReplaysTheSameRunAndOneChangedStepChangesIt PROPERTIES COST 40)
set_tests_properties(Screens.TheSettingsTabsAndTheControlsScreen PROPERTIES COST 26)
set_tests_properties(Screens.TheHubItsPagesAndTheReportWindow PROPERTIES COST 25)
set_tests_properties(SmallGameProgram.TwoReplayRunsDumpTheSameFramesOfTheFieldRoomAndTheScreenShowsIt PROPERTIES COST 22)
set_tests_properties(SmallGameProgram.APadScriptWarpsIntoTheFieldRoomAndClosingTheWindowEndsTheGame PROPERTIES COST 10)
set_tests_properties(ShaderCorpusTest.RandomConfigurations PROPERTIES COST 16)
set_tests_properties(HubLookGpu.AFastSpinShowsTheSmearAndTheLabelComesBackAsItSlows PROPERTIES COST 12)
set_tests_properties(Screens.TheWaitingHubAndTheBoxOfABuildWithoutGameData PROPERTIES COST 10)
set_tests_properties(StudioProgram.TheFlashTestsSwitchesChangeWhatIsJudgedAndClicked PROPERTIES COST 9)
set_tests_properties(StudioProgram.TheWindowCycleOpensAndClosesWindowsThenEnds PROPERTIES COST 8)
set_tests_properties(HubProgram.ASignedReleaseOnOfferShowsItsNoteAndAClickOpensItsPanel PROPERTIES COST 8)
set_tests_properties(ThpSound.OnTheRenderThreadSixHundredRetracesCountEveryAudioFrameOnce PROPERTIES COST 7)
set_tests_properties(SmallGameProgram.StartsOnItsDiscAndPlaysItsTitleIntoANewGameInTheFieldRoom PROPERTIES COST 18)
set_tests_properties(StudioProgram.TheScriptedDragTearsOffAndDocksBack PROPERTIES COST 6)
set_tests_properties(ShaderCorpusTest.Ubershader PROPERTIES COST 6)
set_tests_properties(Vurt.WithoutAHandheldTheChannelPreparesAndTheBootFails PROPERTIES COST 5)
set_tests_properties(StandinsCheck.Product PROPERTIES COST 5)
set_tests_properties(HubProgram.AnAutosaveNewerThanTheSaveIsWhatTheHubOffersAndPlayStartsFrom PROPERTIES COST 5)
set_tests_properties(HubProgram.AStartAfterAKilledRunShowsTheCrashBar PROPERTIES COST 5)
set_tests_properties(RawCard.BrokenChainsAreReportedNotFollowed PROPERTIES COST 4)
set_tests_properties(LinkStub.EndingDuringTheBootWaitsForTheWindowAndTheChannelStartsAgain PROPERTIES COST 4)
set_tests_properties(LinkStub.BootFailsAfterFiveSecondsAndTheHeroAndCountedRequestsAtOnce PROPERTIES COST 4)
