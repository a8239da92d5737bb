#pragma once

#include "trivetutils/Buffer.h"

namespace Trivet3D
{
	//! How a GPU buffer is meant to be used; bit 1 marks data that changes often.
	typedef enum : int
	{
		eBufferStatic = 1,
		eBufferDynamic = 2,
	} eBUFFER_MODE;

	//! A buffer with a GPU side: back-ends create the GPU object in Initialise and release it in Cleanup.
	/*!
	Buffers are created through the render system's factories, which register them with the BufferManager.
	A back-end records the GPU object id there (BufferManager::AssignBuffer) once it exists, sets the
	assigned flag, and clears both in its Cleanup.
	*/
	template< typename T >
	class Buffer3D : public Trivet::Resources::Buffer< T >
	{
	public:
		typedef T value_type;

	public:
		Buffer3D()
			: Trivet::Resources::Buffer< T >()
			, m_bToDelete( false )
			, m_bAssigned( false )
		{
		}

		//! Copies the buffer part and both flags.
		Buffer3D( Buffer3D const & p_other )
			: Trivet::Resources::Buffer< T >( p_other )
			, m_bToDelete( p_other.m_bToDelete )
			, m_bAssigned( p_other.m_bAssigned )
		{
		}

		//! The other's filled elements, then both flags.
		Buffer3D & operator=( Buffer3D const & p_other )
		{
			Trivet::Resources::Buffer< T >::operator=( p_other );
			m_bToDelete = p_other.m_bToDelete;
			m_bAssigned = p_other.m_bAssigned;
			return *this;
		}

		~Buffer3D()override
		{
		}

		//! Creates the GPU object from the current data; nothing in the engine.
		virtual void Initialise( eBUFFER_MODE )
		{
		}

		//! A pointer through which p_uiCount elements from p_uiOffset are read or written, until Unlock.
		virtual void * Lock( unsigned int p_uiOffset, unsigned int p_uiCount, unsigned int p_uiFlags ) = 0;
		virtual void Unlock() = 0;
		//! Activate and Deactivate bracket a draw.
		virtual void Activate() = 0;
		virtual void Deactivate() = 0;

		//! Never set by the engine.
		virtual bool IsToDelete()const
		{
			return m_bToDelete;
		}

		//! True while a back-end holds a GPU object for the buffer.
		virtual bool IsAssigned()const
		{
			return m_bAssigned;
		}

	protected:
		bool m_bToDelete;
		bool m_bAssigned;
	};
}
