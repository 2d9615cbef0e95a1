// The peer of the read benchmark: reads a generated table's .json array with JSON.parse.
const fs = require("fs");
const items = JSON.parse(fs.readFileSync(process.argv[2], "utf8"));
if (!Array.isArray(items)) process.exit(1);
