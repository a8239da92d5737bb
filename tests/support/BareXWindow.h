#pragma once

typedef struct _XDisplay Display;

namespace TrivetTest
{
	//! A plain mapped X window of the screen's default visual, with no GL at all, on its own connection.
	/*!
	It stands for a host's window (a toolkit's widget window). Construction goes through
	GlWindow::InitialiseX, so X errors are recorded, not fatal.
	*/
	class BareXWindow
	{
	public:
		explicit BareXWindow( int p_width = 64, int p_height = 48 );
		~BareXWindow();
		BareXWindow( BareXWindow const & ) = delete;
		BareXWindow & operator=( BareXWindow const & ) = delete;

		bool IsOk()const { return m_window != 0; }
		Display * GetDisplay()const { return m_display; }
		unsigned long GetWindow()const { return m_window; }
		//! Resizes the window and waits until the server has done it.
		void Resize( int p_width, int p_height );
		//! Destroys the window now (the destructor then only closes the connection).
		void Destroy();
		//! The ids of the window's children, from the server.
		unsigned long ChildCount()const;

	private:
		Display * m_display = nullptr;
		unsigned long m_window = 0;
	};
}
