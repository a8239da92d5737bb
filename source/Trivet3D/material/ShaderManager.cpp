/*
 * Owns shader programs in two lists per language, live and waiting for deletion, all guarded by
 * one mutex. Removing or clearing moves programs from the first list to the second, and Update
 * later drops the waiting references. Dropping one destroys the program unless another shared
 * pointer still holds it, so the thread that calls Update decides where most of that work happens.
 */
#include "Trivet3D/material/ShaderManager.h"

#include <algorithm>

namespace Trivet3D
{
	namespace
	{
		// Moves the first match, comparing pointers, so a program added twice needs two removals.
		// An unknown program leaves both lists unchanged and gives false.
		template< class T >
		bool MoveToDelete( std::vector< std::shared_ptr< T > > & p_arrayLive, std::vector< std::shared_ptr< T > > & p_arrayToDelete, std::shared_ptr< T > const & p_pProgram )
		{
			typename std::vector< std::shared_ptr< T > >::iterator l_it = std::find( p_arrayLive.begin(), p_arrayLive.end(), p_pProgram );
			bool l_bReturn = l_it != p_arrayLive.end();

			if ( l_bReturn )
			{
				// Pushed before the erase, which invalidates the iterator and drops the live
				// list's reference.
				p_arrayToDelete.push_back( *l_it );
				p_arrayLive.erase( l_it );
			}

			return l_bReturn;
		}

		template< class T >
		void MoveAll( std::vector< std::shared_ptr< T > > & p_arrayLive, std::vector< std::shared_ptr< T > > & p_arrayToDelete )
		{
			// Appended behind the programs already waiting, so those keep their place.
			p_arrayToDelete.insert( p_arrayToDelete.end(), p_arrayLive.begin(), p_arrayLive.end() );
			p_arrayLive.clear();
		}
	}

	ShaderManager::ShaderManager()
	{
	}

	// The copy shares the programs and has its own mutex; the source is locked so that its six
	// lists are taken at one moment.
	ShaderManager::ShaderManager( ShaderManager const & p_other )
	{
		std::lock_guard< std::mutex > l_lock( p_other.m_mutex );
		m_arrayGlslPrograms = p_other.m_arrayGlslPrograms;
		m_arrayGlslToDelete = p_other.m_arrayGlslToDelete;
		m_arrayHlslPrograms = p_other.m_arrayHlslPrograms;
		m_arrayHlslToDelete = p_other.m_arrayHlslToDelete;
		m_arrayCgPrograms = p_other.m_arrayCgPrograms;
		m_arrayCgToDelete = p_other.m_arrayCgToDelete;
	}

	ShaderManager & ShaderManager::operator=( ShaderManager const & p_other )
	{
		if ( this != &p_other )
		{
			// Copying first means the two mutexes are never held together. The previous lists end
			// up in l_copy, which outlives the lock and releases them after it.
			ShaderManager l_copy( p_other );
			std::lock_guard< std::mutex > l_lock( m_mutex );
			m_arrayGlslPrograms.swap( l_copy.m_arrayGlslPrograms );
			m_arrayGlslToDelete.swap( l_copy.m_arrayGlslToDelete );
			m_arrayHlslPrograms.swap( l_copy.m_arrayHlslPrograms );
			m_arrayHlslToDelete.swap( l_copy.m_arrayHlslToDelete );
			m_arrayCgPrograms.swap( l_copy.m_arrayCgPrograms );
			m_arrayCgToDelete.swap( l_copy.m_arrayCgToDelete );
		}

		return *this;
	}

	ShaderManager::~ShaderManager()
	{
		// The live programs are released before the waiting ones, without the lock: no other
		// thread may use the manager by now.
		m_arrayGlslPrograms.clear();
		m_arrayHlslPrograms.clear();
		m_arrayCgPrograms.clear();
		m_arrayGlslToDelete.clear();
		m_arrayHlslToDelete.clear();
		m_arrayCgToDelete.clear();
	}

	void ShaderManager::AddGLSLProgram( GlslShaderProgramPtr const & p_pProgram )
	{
		std::lock_guard< std::mutex > l_lock( m_mutex );
		m_arrayGlslPrograms.push_back( p_pProgram );
	}

	void ShaderManager::AddHLSLProgram( HlslShaderProgramPtr const & p_pProgram )
	{
		std::lock_guard< std::mutex > l_lock( m_mutex );
		m_arrayHlslPrograms.push_back( p_pProgram );
	}

	void ShaderManager::AddCgProgram( CgShaderProgramPtr const & p_pProgram )
	{
		std::lock_guard< std::mutex > l_lock( m_mutex );
		m_arrayCgPrograms.push_back( p_pProgram );
	}

	bool ShaderManager::RemoveGLSLProgram( GlslShaderProgramPtr const & p_pProgram )
	{
		std::lock_guard< std::mutex > l_lock( m_mutex );
		return MoveToDelete( m_arrayGlslPrograms, m_arrayGlslToDelete, p_pProgram );
	}

	bool ShaderManager::RemoveHLSLProgram( HlslShaderProgramPtr const & p_pProgram )
	{
		std::lock_guard< std::mutex > l_lock( m_mutex );
		return MoveToDelete( m_arrayHlslPrograms, m_arrayHlslToDelete, p_pProgram );
	}

	bool ShaderManager::RemoveCgProgram( CgShaderProgramPtr const & p_pProgram )
	{
		std::lock_guard< std::mutex > l_lock( m_mutex );
		return MoveToDelete( m_arrayCgPrograms, m_arrayCgToDelete, p_pProgram );
	}

	void ShaderManager::Update()
	{
		// The swap leaves the member lists empty at once, so other threads wait for a few pointer
		// exchanges and not for program destructors.
		GlslShaderProgramPtrArray l_arrayGlsl;
		HlslShaderProgramPtrArray l_arrayHlsl;
		CgShaderProgramPtrArray l_arrayCg;
		{
			std::lock_guard< std::mutex > l_lock( m_mutex );
			l_arrayGlsl.swap( m_arrayGlslToDelete );
			l_arrayHlsl.swap( m_arrayHlslToDelete );
			l_arrayCg.swap( m_arrayCgToDelete );
		}

		// Released here, in language order, outside the lock.
		l_arrayGlsl.clear();
		l_arrayHlsl.clear();
		l_arrayCg.clear();
	}

	void ShaderManager::ClearShaders()
	{
		// One lock for all three moves, so no other thread sees a half cleared manager.
		std::lock_guard< std::mutex > l_lock( m_mutex );
		MoveAll( m_arrayGlslPrograms, m_arrayGlslToDelete );
		MoveAll( m_arrayHlslPrograms, m_arrayHlslToDelete );
		MoveAll( m_arrayCgPrograms, m_arrayCgToDelete );
	}

	ShaderManager::GlslShaderProgramPtrArray ShaderManager::GetGlslPrograms()const
	{
		std::lock_guard< std::mutex > l_lock( m_mutex );
		// Returned by value: the caller can loop without the lock, and its copy keeps the programs
		// alive even after Update.
		return m_arrayGlslPrograms;
	}

	ShaderManager::HlslShaderProgramPtrArray ShaderManager::GetHlslPrograms()const
	{
		std::lock_guard< std::mutex > l_lock( m_mutex );
		return m_arrayHlslPrograms;
	}

	ShaderManager::CgShaderProgramPtrArray ShaderManager::GetCgPrograms()const
	{
		std::lock_guard< std::mutex > l_lock( m_mutex );
		return m_arrayCgPrograms;
	}

	std::size_t ShaderManager::GetToDeleteCount()const
	{
		std::lock_guard< std::mutex > l_lock( m_mutex );
		// Two GLSL programs and one Cg program waiting give 3; Update brings it back to 0.
		return m_arrayGlslToDelete.size() + m_arrayHlslToDelete.size() + m_arrayCgToDelete.size();
	}
}
