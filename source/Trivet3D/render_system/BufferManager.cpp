/*
 * Releases handed-back buffers in two stages: Update collects the waiting lists of all seven
 * element types under the manager's lock, then cleans and drops them with the lock free. Cleanup
 * hands back whatever is still registered, so an Update has to follow it for the buffers that are
 * paired with a GPU object.
 */
#include "Trivet3D/render_system/BufferManager.h"

using namespace Trivet::MultiThreading;

namespace Trivet3D
{
	namespace
	{
		// Every buffer in the list is cleaned before the first reference is dropped. The pointers
		// are used unchecked, which relies on AddBuffer refusing empty ones.
		template< typename T >
		void CleanBuffers( std::vector< std::shared_ptr< Buffer3D< T > > > & p_arrayBuffers )
		{
			for ( std::shared_ptr< Buffer3D< T > > const & l_pBuffer : p_arrayBuffers )
			{
				l_pBuffer->Cleanup();
			}

			// The manager's references go here, which normally destroys the buffers.
			p_arrayBuffers.clear();
		}
	}

	BufferManager::BufferManager()
	{
	}

	BufferManager::~BufferManager()
	{
	}

	void BufferManager::Update()
	{
		BufferManager & l_manager = GetSingleton();
		std::vector< std::shared_ptr< Buffer3D< float > > > l_arrayFloat;
		std::vector< std::shared_ptr< Buffer3D< double > > > l_arrayDouble;
		std::vector< std::shared_ptr< Buffer3D< int > > > l_arrayInt;
		std::vector< std::shared_ptr< Buffer3D< bool > > > l_arrayBool;
		std::vector< std::shared_ptr< Buffer3D< char > > > l_arrayChar;
		std::vector< std::shared_ptr< Buffer3D< unsigned char > > > l_arrayUChar;
		std::vector< std::shared_ptr< Buffer3D< unsigned int > > > l_arrayUInt;

		{
			ScopedLock l_lock( l_manager.m_mutex );
			l_arrayFloat = l_manager._getPart< float >().TakeBuffersToDelete();
			l_arrayDouble = l_manager._getPart< double >().TakeBuffersToDelete();
			l_arrayInt = l_manager._getPart< int >().TakeBuffersToDelete();
			l_arrayBool = l_manager._getPart< bool >().TakeBuffersToDelete();
			l_arrayChar = l_manager._getPart< char >().TakeBuffersToDelete();
			l_arrayUChar = l_manager._getPart< unsigned char >().TakeBuffersToDelete();
			l_arrayUInt = l_manager._getPart< unsigned int >().TakeBuffersToDelete();
		}

		// The lists are local by now, so a buffer handed back by another thread or by one of these
		// Cleanup calls is not in them and waits for the next Update.
		CleanBuffers( l_arrayFloat );
		CleanBuffers( l_arrayDouble );
		CleanBuffers( l_arrayInt );
		CleanBuffers( l_arrayBool );
		CleanBuffers( l_arrayChar );
		CleanBuffers( l_arrayUChar );
		CleanBuffers( l_arrayUInt );
	}

	void BufferManager::Cleanup()
	{
		BufferManager & l_manager = GetSingleton();
		ScopedLock l_lock( l_manager.m_mutex );
		l_manager._getPart< float >().Cleanup();
		l_manager._getPart< double >().Cleanup();
		l_manager._getPart< int >().Cleanup();
		l_manager._getPart< bool >().Cleanup();
		l_manager._getPart< char >().Cleanup();
		l_manager._getPart< unsigned char >().Cleanup();
		l_manager._getPart< unsigned int >().Cleanup();
	}
}
