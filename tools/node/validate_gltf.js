// Runs the Khronos glTF validator on each file named: one line per file with
// its error and warning counts, then every error. Exits 1 when any file has
// an error or cannot be read, 0 otherwise.
const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

async function validateOne(file) {
    const bytes = new Uint8Array(fs.readFileSync(file));
    const report = await validator.validateBytes(bytes, {
        uri: path.basename(file),
        maxIssues: 100,
        externalResourceFunction: (uri) => new Promise((resolve, reject) => {
            const full = path.resolve(path.dirname(file), decodeURIComponent(uri));
            fs.readFile(full, (error, data) => (error ? reject(error.toString()) : resolve(new Uint8Array(data))));
        }),
    });
    const issues = report.issues;
    console.log(`${file}: ${issues.numErrors} errors, ${issues.numWarnings} warnings`);
    for (const message of issues.messages) {
        if (message.severity === 0)
            console.log(`  error ${message.code} at ${message.pointer || ''}: ${message.message}`);
    }
    return issues.numErrors === 0;
}

async function main() {
    const files = process.argv.slice(2);
    if (files.length === 0) {
        console.error('usage: node validate_gltf.js FILE.gltf|FILE.glb ...');
        process.exit(2);
    }
    let clean = true;
    for (const file of files) {
        try {
            clean = (await validateOne(file)) && clean;
        } catch (error) {
            console.log(`${file}: cannot be validated: ${error}`);
            clean = false;
        }
    }
    process.exit(clean ? 0 : 1);
}

main();
