// Tests run under node see the environment of the shell that starts them.
Module['preRun'] = (Module['preRun'] || []).concat([function () {
  for (const name of Object.keys(process.env)) ENV[name] = process.env[name];
}]);
