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

	private:
		mutable std::mutex m_mutex;
		std::vector< RecordedCall > m_arrayCalls;
		std::string m_strThrowOn;
	};

	//! The type of the plug-in's exported "RecordingBackendLog".
	typedef RecordingLog * ( * RecordingBackendLogFunction )();
}
