// SDL's audio for the web calls these from JavaScript of its own, which the linker does not
// see: an entry that depends on them keeps them in the build (cmake/Web.cmake includes it).
mergeInto(LibraryManager.library, {
  lanesmith_sdl_needs__deps: ["$autoResumeAudioContext", "$dynCall"],
  lanesmith_sdl_needs: function () {},
});
