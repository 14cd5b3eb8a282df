onmessage = () => postMessage(new Blob(['month,total\nMay,3\n'], {type: 'text/csv'}));
