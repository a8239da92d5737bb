#pragma once

#include <cstdint>

namespace Trivet3D
{
	//! The upload side of a GLSL uniform: its location in the owning program and whether it is still tried.
	/*!
	The program name is read through a pointer to the owning program's field, so a variable made before
	the GL program exists finds it. After every link the program calls Reset: the location is looked up
	again, a variable disabled on the old program is tried again, and the values are sent again.
	*/
	class GlFrameVariableBase
	{
	public:
		explicit GlFrameVariableBase( uint32_t const * p_puiProgram );
		GlFrameVariableBase( GlFrameVariableBase const & ) = delete;
		GlFrameVariableBase & operator=( GlFrameVariableBase const & ) = delete;
		virtual ~GlFrameVariableBase();

		//! Sends the values when they changed since the last upload (or a Reset).
		virtual void Apply() = 0;

		//! Looks the uniform up in the program the name currently designates; stores and returns it.
		int GetLocation( char const * p_szName );
		int GetLocation()const { return m_iLocation; }
		bool IsEnabled()const { return m_bEnabled; }
		//! Forgets the location, enables the variable and marks its values to be sent.
		void Reset();

	protected:
		//! Whether an upload is due; clears the marks first, so a value written meanwhile is sent next time.
		template< class V >
		bool _takeChange( V & p_variable )
		{
			bool l_bPending = m_bPending;
			m_bPending = false;

			if ( p_variable.IsChanged() )
			{
				p_variable.SetChanged( false );
				l_bPending = true;
			}

			return l_bPending;
		}

		//! The location to upload to, looking it up at first use; -1 disables the variable for good.
		int _resolve( char const * p_szName );

	protected:
		int m_iLocation;
		uint32_t const * m_puiProgram;
		bool m_bEnabled;
		//! Set at construction and by Reset: the values go up at the next Apply whatever the engine flag says.
		bool m_bPending;
	};
}
