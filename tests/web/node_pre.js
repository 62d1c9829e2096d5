// The unit tests under node (emcc --pre-js): the environment the tests are started with (SDL's
// drivers, TZ...) reaches the program, as it does natively; a page has no environment of its own.
Module.preRun = [].concat(Module.preRun || []);
Module.preRun.push(function () {
  for (var name in process.env)
    if (/^(SDL_|WHISKERS_|TZ$|LANG$)/.test(name)) ENV[name] = process.env[name];
});
