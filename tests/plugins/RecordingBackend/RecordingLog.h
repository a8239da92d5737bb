#pragma once

#include <cstddef>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace TrivetTest
{
	//! One call made on the recording back-end, with the thread that made it.
	struct RecordedCall
	{
		std::string m_strCall;
		std::thread::id m_threadId;
	};

	//! The ordered log of the calls the engine made on the recording back-end, shared with the tests.
	/*!
	The plug-in keeps one for the process and exports it as "RecordingBackendLog". Tests may append their
	own entries to interleave them with the back-end's, and may ask one factory to throw on its next call.
	It also holds what the shader side of the back-end does: whether the program factories give programs,
	and the compile result of each stage and the link result; those settings stay until changed or reset.
	*/
	class RecordingLog
	{
	public:
		void Add( std::string const & p_strCall )
		{
			std::lock_guard< std::mutex > l_lock( m_mutex );
			m_arrayCalls.push_back( { p_strCall, std::this_thread::get_id() } );
		}

		std::vector< std::string > Calls()const
		{
			std::lock_guard< std::mutex > l_lock( m_mutex );
			std::vector< std::string > l_arrayReturn;

			for ( RecordedCall const & l_call : m_arrayCalls )
			{
				l_arrayReturn.push_back( l_call.m_strCall );
			}

			return l_arrayReturn;
		}

		std::vector< RecordedCall > Entries()const
		{
			std::lock_guard< std::mutex > l_lock( m_mutex );
			return m_arrayCalls;
		}

		std::size_t Count( std::string const & p_strCall )const
		{
			std::lock_guard< std::mutex > l_lock( m_mutex );
			std::size_t l_uiReturn = 0;

			for ( RecordedCall const & l_call : m_arrayCalls )
			{
				l_uiReturn += l_call.m_strCall == p_strCall ? 1 : 0;
			}

			return l_uiReturn;
		}

		void Clear()
		{
			std::lock_guard< std::mutex > l_lock( m_mutex );
			m_arrayCalls.clear();
			m_strThrowOn.clear();
		}

		//! The next factory call recorded under that name throws std::runtime_error instead.
		void ThrowOnNext( std::string const & p_strCall )
		{
			std::lock_guard< std::mutex > l_lock( m_mutex );
			m_strThrowOn = p_strCall;
		}

		//! Records a factory call, or throws when a test asked for it.
		void AddOrThrow( std::string const & p_strCall )
		{
			{
				std::lock_guard< std::mutex > l_lock( m_mutex );

				if ( !m_strThrowOn.empty() && m_strThrowOn == p_strCall )
				{
					m_strThrowOn.clear();
					throw std::runtime_error( p_strCall + " refused" );
				}
			}

			Add( p_strCall );
		}

		//! The program factories give recording programs (of the three languages) only once this is true;
		//! until then they give empty pointers, as a back-end that runs no shading language.
		void SetShaderPrograms( bool p_bGiven )
		{
			std::lock_guard< std::mutex > l_lock( m_mutex );
			m_bShaderPrograms = p_bGiven;
		}

		bool GivesShaderPrograms()const
		{
			std::lock_guard< std::mutex > l_lock( m_mutex );
			return m_bShaderPrograms;
		}

		//! Every compile of that stage (0 vertex, 1 fragment, 2 geometry) from now on succeeds or fails.
		void SetCompileResult( int p_iStage, bool p_bSucceeds )
		{
			std::lock_guard< std::mutex > l_lock( m_mutex );

			if ( p_iStage >= 0 && p_iStage < 3 )
			{
				m_arrayCompileResults[p_iStage] = p_bSucceeds;
			}
		}

		bool CompileResult( int p_iStage )const
		{
			std::lock_guard< std::mutex > l_lock( m_mutex );
			return p_iStage >= 0 && p_iStage < 3 && m_arrayCompileResults[p_iStage];
		}

		//! Every link from now on succeeds or fails.
		void SetLinkResult( bool p_bSucceeds )
		{
			std::lock_guard< std::mutex > l_lock( m_mutex );
			m_bLinkResult = p_bSucceeds;
		}

		bool LinkResult()const
		{
			std::lock_guard< std::mutex > l_lock( m_mutex );
			return m_bLinkResult;
		}

		//! No program given; every compile and link succeeds.
		void ResetShaders()
		{
			std::lock_guard< std::mutex > l_lock( m_mutex );
			m_bShaderPrograms = false;
			m_arrayCompileResults[0] = m_arrayCompileResults[1] = m_arrayCompileResults[2] = true;
			m_bLinkResult = true;
		}

	private:
		mutable std::mutex m_mutex;
		std::vector< RecordedCall > m_arrayCalls;
		std::string m_strThrowOn;
		bool m_bShaderPrograms = false;
		bool m_arrayCompileResults[3] = { true, true, true };
		bool m_bLinkResult = true;
	};

	//! The type of the plug-in's exported "RecordingBackendLog".
	typedef RecordingLog * ( * RecordingBackendLogFunction )();
}
