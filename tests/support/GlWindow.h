#pragma once

#include <string>
#include <vector>

// X and GLX types are kept opaque here: Xlib's macros (None, Bool, ...) clash with GoogleTest.
typedef struct _XDisplay Display;
typedef struct __GLXcontextRec * GLXContext;

namespace TrivetTest
{
	//! An X window with a GLX compatibility-profile context on it, made current on construction.
	/*!
	The first instance calls XInitThreads before any other X call and installs an X error
	handler that records and prints errors instead of exiting.
	*/
	class GlWindow
	{
	public:
		explicit GlWindow( int p_width = 64, int p_height = 64 );
		~GlWindow();
		GlWindow( GlWindow const & ) = delete;
		GlWindow & operator=( GlWindow const & ) = delete;

		//! A display, a window and a current context exist.
		bool IsOk()const { return m_context != nullptr; }
		//! Why construction failed, when it did.
		std::string const & GetError()const { return m_error; }

		bool MakeCurrent();
		void ReleaseCurrent();
		void SwapBuffers();

		Display * GetDisplay()const { return m_display; }
		unsigned long GetWindow()const { return m_window; }
		GLXContext GetContext()const { return m_context; }
		int GetWidth()const { return m_width; }
		int GetHeight()const { return m_height; }

		//! Makes XInitThreads the first X call of the process and installs the logging error handler.
		static void InitialiseX();
		//! The X errors the handler has seen, as text.
		static std::vector< std::string > XErrors();

	private:
		Display * m_display = nullptr;
		unsigned long m_window = 0;
		unsigned long m_colormap = 0;
		GLXContext m_context = nullptr;
		int m_width;
		int m_height;
		std::string m_error;
	};
}

//! Fails the current test when no GL window can be had: GL tests always run (under Xvfb when there is no display).
#define TRIVET_REQUIRE_GL( p_window ) \
	ASSERT_TRUE( ( p_window ).IsOk() ) << "no OpenGL window: " << ( p_window ).GetError()
