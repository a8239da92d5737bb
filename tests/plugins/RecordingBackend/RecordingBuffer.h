/*
 * Replaces GPU buffers with plain memory, so that buffer traffic can be followed from the log
 * alone. CreateRecordingBuffer builds a buffer and offers it to BufferManager; Initialise then
 * ties it to an id, and Cleanup gives that id back before the base class cleans up. A lock points
 * straight into the base's element storage, so Unlock has nothing to copy back.
 */
#pragma once

#include "RecordingBackend.h"

#include "Trivet3D/render_system/BufferManager.h"
#include "Trivet3D/render_system/IndexBuffer.h"
#include "Trivet3D/render_system/TextureBufferObject.h"
#include "Trivet3D/render_system/VertexBuffer.h"

#include <atomic>
#include <utility>

namespace TrivetTest
{
	template< class B > struct BufferName;
	template<> struct BufferName< Trivet3D::IndexBuffer > { static constexpr char const * Value = "IndexBuffer"; };
	template<> struct BufferName< Trivet3D::VertexBuffer > { static constexpr char const * Value = "VertexBuffer"; };
	template<> struct BufferName< Trivet3D::TextureBufferObject > { static constexpr char const * Value = "TextureBufferObject"; };

	//! A GPU buffer of kind B whose "GPU object" is its own memory: Initialise assigns a made-up id, Lock gives
	//! the elements themselves, Cleanup gives the id back. Every call is recorded.
	template< class B >
	class RecordingBuffer : public B
	{
	public:
		template< typename ... Args >
		explicit RecordingBuffer( Args && ... p_args )
			: B( std::forward< Args >( p_args )... )
			, m_uiId( 0 )
		{
		}

		~RecordingBuffer()override
		{
			BackendLog().Add( _name( "~" ) + BufferName< B >::Value );
		}

		using B::Initialise;

		void Initialise( Trivet3D::eBUFFER_MODE p_eMode )override
		{
			BackendLog().Add( _name( "Initialise " ) + std::to_string( int( p_eMode ) ) );

			// While the buffer is assigned, a second Initialise is only logged and the id is kept.
			// After a Cleanup the next one takes a new id.
			if ( !this->m_bAssigned )
			{
				// Each B has its own counter, so the first index buffer and the first vertex
				// buffer both get id 1. It is atomic so that two threads cannot draw the same id
				// for one kind.
				static std::atomic< uint32_t > s_uiNextId{ 1 };
				m_uiId = s_uiNextId++;
				this->m_bAssigned = Trivet3D::BufferManager::AssignBuffer( this, m_uiId );
			}
		}

		void Cleanup()override
		{
			BackendLog().Add( _name( "Cleanup" ) );

			if ( this->m_bAssigned )
			{
				Trivet3D::BufferManager::UnassignBuffer( this, m_uiId );
				this->m_bAssigned = false;
			}

			B::Cleanup();
		}

		//! The elements themselves; null for a range past the size.
		void * Lock( unsigned int p_uiOffset, unsigned int p_uiCount, unsigned int p_uiFlags )override
		{
			BackendLog().Add( _name( "Lock " ) + std::to_string( p_uiOffset ) + " " + std::to_string( p_uiCount ) + " " + std::to_string( p_uiFlags ) );
			// The offset is checked first, so the subtraction cannot wrap as offset + count could.
			// With a size of 10, offset 4 and count 6 fit, while offset 4 and count 7 give null.
			bool l_bInside = p_uiOffset <= this->GetSize() && p_uiCount <= this->GetSize() - p_uiOffset;
			return l_bInside && this->GetBuffer() ? this->GetBuffer() + p_uiOffset : nullptr;
		}

		void Unlock()override
		{
			BackendLog().Add( _name( "Unlock" ) );
		}

		void Activate()override
		{
			BackendLog().Add( _name( "Activate" ) );
		}

		void Deactivate()override
		{
			BackendLog().Add( _name( "Deactivate" ) );
		}

		// 0 before the first Initialise; Cleanup does not reset it.
		uint32_t GetId()const { return m_uiId; }

	private:
		static std::string _name( char const * p_szCall )
		{
			return std::string( BufferName< B >::Value ) + "::" + p_szCall;
		}

	private:
		uint32_t m_uiId;
	};

	//! A new recording buffer registered with the buffer manager; empty when the registration is refused.
	template< class B, typename ... Args >
	std::shared_ptr< B > CreateRecordingBuffer( Args && ... p_args )
	{
		BackendLog().Add( std::string( "Create " ) + BufferName< B >::Value );
		std::shared_ptr< B > l_pReturn( new RecordingBuffer< B >( std::forward< Args >( p_args )... ) );

		if ( !Trivet3D::BufferManager::AddBuffer( l_pReturn ) )
		{
			l_pReturn.reset();
		}

		return l_pReturn;
	}
}
