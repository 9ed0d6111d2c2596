/** Unexpected router errors go to the console; the router's own message is shown. */
export function handleError({ error }) {
  console.error(error);
}
